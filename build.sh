#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tavelo, builds it into build/, and converts the bundled sample.
#   ./build.sh            set up, build, convert the sample
#   ./build.sh --no-sample   set up and build only
set -euo pipefail
cd "$(dirname "$0")"
run_sample=1
[ "${1:-}" = "--no-sample" ] && run_sample=0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Every Debian package the project needs, to build, to run and to test.
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  zlib1g-dev libpugixml-dev libmp3lame-dev
  libfreetype-dev libfontconfig-dev libcurl4-openssl-dev libcpp-httplib-dev
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  nodejs npm chromium xvfb xauth
  python3 python3-yaswfp python3-fonttools locales poppler-utils
  sox libsox-fmt-all mpg123 ffmpeg
  libmpg123-dev libjpeg-dev libssl-dev libcrypt-dev imagemagick
  libreoffice-impress-nogui libreoffice-dev libreofficekit-dev python3-uno
  fonts-liberation fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core fonts-dejavu-extra fonts-droid-fallback
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # A machine whose node came from elsewhere needs no Debian nodejs/npm.
    if { [ "$p" = nodejs ] || [ "$p" = npm ]; } && command -v node >/dev/null && command -v npm >/dev/null; then
      continue
    fi
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq -o DPkg::Lock::Timeout=600
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi

# Pinned npm packages (Ruffle, the browser driver), exactly as the lock file says.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.tavelo-lock; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tavelo-lock
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

if [ "$run_sample" = 1 ]; then
  if [ -x build/bin/tavelo-convert ]; then
    out=$(mktemp -d /tmp/tavelo-sample.XXXXXX)
    # The bundled presentation through LibreOffice, the export control and the builder.
    if build/bin/tavelo-convert --yes samples/sample.pptx "$out"; then
      echo
      echo "The converted sample presentation is in $out/sample/ (open $out/sample.html on a web server)."
      echo "View it here with: build/bin/TaveloPresentation $out/sample"
    else
      # Without a working office the builder alone still converts an exported folder.
      echo "The sample presentation did not convert; converting the bundled exported folder instead."
      cp -r tests/fixtures/structure/basic "$out/Sample"
      build/bin/tavelo-convert --yes "$out/Sample"
      echo
      echo "The converted sample is in $out/Sample"
      echo "View it with: build/bin/TaveloPresentation $out/Sample"
    fi
  else
    echo "Built. The programs are in build/bin/."
  fi
fi
