// The key store's file form, its behaviour on damaged, unwritable and shared files, and the
// registry helper over it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/KeyStore.h"
#include "platform/RegKey.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using testfiles::FreshFolder;
using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

// Builds a tree keyed by the folded form of each path and value name, keeping the spelling as
// given in the entries; names equal after folding overwrite one another.
RegTree Tree(const std::vector<std::pair<std::string, std::vector<RegValue>>>& keys) {
  RegTree tree;
  for (const auto& [path, values] : keys) {
    RegKeyData& key = tree[keystorefile::Fold(path)];
    key.path = path;
    for (const RegValue& v : values) key.values[keystorefile::Fold(v.name)] = v;
  }
  return tree;
}

// Deep equality: the same number of keys, and for each folded key the same path spelling and the
// same values, each matched by folded name and compared on name, type and data.
bool SameTree(const RegTree& a, const RegTree& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [k, key] : a) {
    const auto other = b.find(k);
    if (other == b.end() || other->second.path != key.path || other->second.values.size() != key.values.size())
      return false;
    for (const auto& [n, v] : key.values) {
      const auto ov = other->second.values.find(n);
      if (ov == other->second.values.end() || ov->second.name != v.name || ov->second.type != v.type ||
          ov->second.data != v.data)
        return false;
    }
  }
  return true;
}

}  // namespace

// One table for the writer and the reader: what is written reads back the same.
TEST(KeyStoreFile, WrittenTreesReadBackUnchanged) {
  // Every byte value from 0 to 255, so the written form must escape control bytes, the percent
  // sign and bytes above 127.
  const std::string allBytes = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
  }();
  // The cases cover an empty tree, a key with no values, strings carrying their terminating NUL,
  // an empty value name, a name with spaces, a percent sign and UTF-8, a DWORD stored as four
  // little-endian bytes (42), empty binary data, a very large type number and key names with
  // braces and spaces.
  const std::vector<RegTree> cases = {
      {},
      Tree({{"HKEY_CURRENT_USER", {}}}),
      Tree({{"HKEY_CURRENT_USER\\Software\\Tavelo",
             {{"PathApp", REG_SZ, std::string("/opt/tavelo/tavelo\0", 19)},
              {"", REG_SZ, std::string("default\0", 8)},
              {"With space %25 and \xC3\xA9", REG_EXPAND_SZ, std::string("a b%c\n\0", 7)},
              {"Count", REG_DWORD, std::string("\x2A\0\0\0", 4)},
              {"Bytes", REG_BINARY, allBytes},
              {"Empty", REG_BINARY, ""},
              {"Odd type", 4000000000u, "x"}}}}),
      Tree({{"HKEY_CLASSES_ROOT\\CLSID\\{X} key with spaces", {{"", REG_SZ, std::string("\0", 1)}}},
            {"HKEY_CLASSES_ROOT\\Tavelo.Corvane", {}}}),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Write, then Parse; on a failed parse the written text is printed to show what the reader
    // refused.
    const std::string text = keystorefile::Write(cases[i]);
    const auto back = keystorefile::Parse(text);
    ASSERT_TRUE(back.has_value()) << "case " << i << "\n" << text;
    EXPECT_TRUE(SameTree(cases[i], *back)) << "case " << i;
    // Every line of the file is printable: no value can break the line structure.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "case " << i;
  }
}

TEST(KeyStoreFile, DamagedTextIsRefused) {
  // Every prefix of a valid file, up to the one lacking only its final newline, must be refused,
  // so a file cut off part way can never pass for a shorter valid store.
  const std::string whole = keystorefile::Write(
      Tree({{"HKEY_CURRENT_USER\\Software\\Tavelo", {{"PathApp", REG_SZ, std::string("/x\0", 3)}}}}));
  // Every cut short of the whole file is refused, wherever it falls.
  for (size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(keystorefile::Parse(whole.substr(0, n))) << n;
  // Each text breaks one rule of the form; "A" and "a" count as the same key, and "n" and "N" as
  // the same value.
  const std::vector<std::string> damaged = {
      "garbage\n",
      whole + "end\n",                                              // anything after the end
      "tavelo key store 1\nvalue a 1 b\nend\n",                     // a value outside a key
      "tavelo key store 1\nkey A\nkey a\nend\n",                    // the same key twice
      "tavelo key store 1\nkey A\nvalue n 1 x\nvalue N 1 y\nend\n",  // the same value twice
      "tavelo key store 1\nkey A\\\\B\nend\n",                      // not a normal path
      "tavelo key store 1\nkey A\nvalue n 1x 1\nend\n",             // type not a number
      "tavelo key store 1\nkey A\nvalue n 99999999999 1\nend\n",     // type out of range
      "tavelo key store 1\nkey A\nvalue n 1 %4\nend\n",             // escape cut short
      "tavelo key store 1\nkey A\nvalue n 1 %GG\nend\n",            // escape not hexadecimal
      "tavelo key store 1\nkey A\nvalue n 1\nend\n",                // a field missing
      "tavelo key store 1\nkey A\nvalue n  1 x\nend\n",             // an empty field
  };
  for (const std::string& text : damaged) EXPECT_FALSE(keystorefile::Parse(text)) << text;
}

// Each test gets a fresh folder named after it; the store file sits in a "tavelo" subfolder that
// SetUp does not create.
class KeyStoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshFolder("keystore", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    file = (dir / "tavelo/registry").string();
  }
  fs::path dir;
  std::string file;
};

TEST_F(KeyStoreFolder, ValuesPersistAcrossStores) {
  {
    // A store on a missing file starts Fresh and writes through on each change: Saved is true
    // without any explicit save call.
    CKeyStore store(file);
    EXPECT_EQ(store.State(), CKeyStore::LoadState::Fresh);
    ASSERT_EQ(store.CreateKey("HKEY_CURRENT_USER\\Software\\Tavelo"), ERROR_SUCCESS);
    ASSERT_EQ(store.SetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "PathApp", REG_SZ, std::string("/p\0", 3)),
              ERROR_SUCCESS);
    EXPECT_TRUE(store.Saved());
  }
  CKeyStore again(file);
  EXPECT_EQ(again.State(), CKeyStore::LoadState::Loaded);
  // Lookup ignores case and accepts forward slashes as separators, yet the value comes back under
  // the name as stored.
  const auto v = again.GetValue("hkey_current_user/software/TAVELO", "pathapp");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, std::string("/p\0", 3));
  EXPECT_EQ(v->name, "PathApp");
  // No temporary file is left beside it.
  int files = 0;
  // Counts every entry except the lock file, so 1 means the store file alone, with no temporary
  // copy left behind.
  for (const auto& e : fs::directory_iterator(dir / "tavelo")) files += e.path().filename() != "registry.lock";
  EXPECT_EQ(files, 1);
}

TEST_F(KeyStoreFolder, AStoreCutInHalfIsResetAndKept) {
  {
    CKeyStore store(file);
    store.CreateKey("HKEY_CURRENT_USER\\Software\\Tavelo");
    for (int i = 0; i < 20; ++i) store.SetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "v" + std::to_string(i), REG_SZ, "x");
  }
  const std::string whole = ReadAll(file);
  WriteAll(file, whole.substr(0, whole.size() / 2));
  CKeyStore store(file);
  // A damaged file loads as Reset: the store starts empty, the problem text mentions the reset,
  // and the damaged bytes are kept beside it under ".damaged".
  EXPECT_EQ(store.State(), CKeyStore::LoadState::Reset);
  EXPECT_NE(store.Problem().find("reset"), std::string::npos) << store.Problem();
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Tavelo"));
  EXPECT_EQ(ReadAll(file + ".damaged"), whole.substr(0, whole.size() / 2));
  // The store works on.
  EXPECT_EQ(store.CreateKey("HKEY_CURRENT_USER\\Software\\Tavelo"), ERROR_SUCCESS);
  EXPECT_TRUE(store.Saved());
  // The next change rewrites the file whole, so a new store over it loads normally.
  EXPECT_EQ(CKeyStore(file).State(), CKeyStore::LoadState::Loaded);
}

// A plain file where the "tavelo" folder should go makes saving fail; changes still succeed in
// memory, Saved turns false, WriteProblem explains why, and the blocking file is untouched.
TEST_F(KeyStoreFolder, AnUnwritableConfigFolderKeepsChangesForTheSession) {
  // A file where the folder should be: no one, not even root, can create the store there.
  WriteAll(dir / "tavelo", "not a folder");
  CKeyStore store(file);
  EXPECT_EQ(store.CreateKey("HKEY_CURRENT_USER\\Software\\Tavelo"), ERROR_SUCCESS);
  EXPECT_EQ(store.SetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "PathApp", REG_SZ, "x"), ERROR_SUCCESS);
  EXPECT_FALSE(store.Saved());
  EXPECT_NE(store.WriteProblem().find("cannot be written"), std::string::npos);
  EXPECT_TRUE(store.GetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "PathApp"));
  EXPECT_EQ(ReadAll(dir / "tavelo"), "not a folder");
}

// The first store cannot save; once the obstacle is gone, a second store saves its own key. The
// first then sees both, and its next save keeps its earlier unsaved value, its new one and the
// other store's key, as the fresh store shows.
TEST_F(KeyStoreFolder, UnsavedChangesAreSavedLaterBesideOtherProcesses) {
  WriteAll(dir / "tavelo", "not a folder");
  CKeyStore first(file);
  first.CreateKey("HKEY_CURRENT_USER\\Software\\Tavelo");
  first.SetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "Early", REG_SZ, "1");
  ASSERT_FALSE(first.Saved());
  fs::remove(dir / "tavelo");
  CKeyStore second(file);
  second.CreateKey("HKEY_CURRENT_USER\\Other");
  second.SetValue("HKEY_CURRENT_USER\\Other", "Theirs", REG_SZ, "2");
  ASSERT_TRUE(second.Saved());
  // The first store still sees its own change and, from now on, the other one's.
  EXPECT_TRUE(first.GetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "Early"));
  EXPECT_TRUE(first.GetValue("HKEY_CURRENT_USER\\Other", "Theirs"));
  first.SetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "Late", REG_SZ, "3");
  EXPECT_TRUE(first.Saved());
  CKeyStore fresh(file);
  EXPECT_TRUE(fresh.GetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "Early"));
  EXPECT_TRUE(fresh.GetValue("HKEY_CURRENT_USER\\Software\\Tavelo", "Late"));
  EXPECT_TRUE(fresh.GetValue("HKEY_CURRENT_USER\\Other", "Theirs"));
}

TEST_F(KeyStoreFolder, AnUnreadableStoreIsReported) {
  fs::create_directories(dir / "tavelo");
  // Both a folder and a named pipe at the store's path must load as Unreadable, with a problem
  // text and an empty tree; the pipe case also checks that loading does not block.
  for (const char* kind : {"folder", "pipe"}) {
    fs::remove_all(file);
    // kind is a const char*, so it is compared through std::string rather than by pointer.
    if (kind == std::string("folder"))
      fs::create_directories(file);  // a folder cannot be read as a file
    else
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // nor is a pipe waited on
    CKeyStore store(file);
    EXPECT_EQ(store.State(), CKeyStore::LoadState::Unreadable) << kind;
    EXPECT_FALSE(store.Problem().empty()) << kind;
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER")) << kind;
  }
}

// Two helper processes each write 1000 values under one key at once; the shell runs both in the
// background and waits. All 2000 must survive, so each save has to keep what the other process
// wrote meanwhile.
TEST_F(KeyStoreFolder, TwoProcessesWritingAtOnceLoseNothing) {
  const std::string writer = std::string(TAVELO_TEST_BINARY_DIR) + "/keystore_writer";
  const std::string command = writer + " '" + file + "' a 1000 & " + writer + " '" + file + "' b 1000 & wait";
  ASSERT_EQ(std::system(("sh -c \"" + command + "\"").c_str()), 0);
  CKeyStore store(file);
  ASSERT_EQ(store.State(), CKeyStore::LoadState::Loaded) << store.Problem();
  const std::vector<RegValue> values = store.Values("HKEY_CURRENT_USER\\Software\\Tavelo\\Shared");
  EXPECT_EQ(values.size(), 2000u);
  for (const char* who : {"a", "b"})
    for (int i = 0; i < 1000; i += 111) {
      const std::string name = std::string(who) + std::to_string(i);
      const auto v = store.GetValue("HKEY_CURRENT_USER\\Software\\Tavelo\\Shared", name);
      ASSERT_TRUE(v) << name;
      EXPECT_EQ(v->data, name + '\0');
    }
}

TEST_F(KeyStoreFolder, DefaultPathFollowsTheConfigHome) {
  // The variable is saved here and restored at the end, so later tests see the environment
  // unchanged.
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  // An absolute XDG_CONFIG_HOME is used as the base; a relative one is ignored, and the path falls
  // back to one ending in "/.config/tavelo/registry".
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(CKeyStore::DefaultPath(), "/somewhere/config/tavelo/registry");
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // rfind equal to the size minus the suffix length means the path ends with that suffix.
  EXPECT_EQ(CKeyStore::DefaultPath().rfind("/.config/tavelo/registry"),
            CKeyStore::DefaultPath().size() - std::string("/.config/tavelo/registry").size());
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// ---- the registry helper

class RegKeyTest : public KeyStoreFolder {
 protected:
  // Every test starts with HKEY_CURRENT_USER\Software\Tavelo created and the store's trace lines
  // collected, so tests can check the single line a quiet failure writes.
  void SetUp() override {
    KeyStoreFolder::SetUp();
    store = std::make_unique<CKeyStore>(file);
    store->trace = [this](const std::string& line) { traces.push_back(line); };
    ClsRegKey key(*store);
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Tavelo"));
  }
  std::unique_ptr<CKeyStore> store;
  std::vector<std::string> traces;
};

TEST_F(RegKeyTest, StringValues) {
  ClsRegKey key(*store, HKEY_CURRENT_USER, "Software\\Tavelo");
  ASSERT_TRUE(key.IsOpen());
  EXPECT_TRUE(key.SetStringValue("PathApp", "/opt/tavelo/tavelo"));
  EXPECT_EQ(key.GetStringValue("PathApp", "none"), "/opt/tavelo/tavelo");
  EXPECT_TRUE(key.SetStringValue("One", "x"));  // size 2
  EXPECT_EQ(key.GetStringValue("One", "none"), "x");
  // An empty string reads as missing: the getter returns the default and traces that it did.
  EXPECT_TRUE(key.SetStringValue("Empty", ""));  // size 1
  traces.clear();
  EXPECT_EQ(key.GetStringValue("Empty", "none"), "none");
  EXPECT_EQ(traces, std::vector<std::string>{"[ClsRegKey]GetStringValue: Returning default string 'none'\n"});
  EXPECT_EQ(key.GetStringValue("Missing", "d"), "d");
}

TEST_F(RegKeyTest, NumbersAndBinaryValues) {
  ClsRegKey key(*store, HKEY_CURRENT_USER, "Software\\Tavelo");
  EXPECT_TRUE(key.SetDWORDValue("Count", 0x01020304));
  EXPECT_EQ(key.GetDWORDValue("Count", 7), 0x01020304);
  // A string holding digits reads as a DWORD, 42 here; binary data does not, and gives the default
  // with a wrong-type trace.
  EXPECT_TRUE(key.SetStringValue("Text", "42"));
  EXPECT_EQ(key.GetDWORDValue("Text", 7), 42);
  const unsigned char bytes[] = {1, 2, 3};
  EXPECT_TRUE(key.SetStringValue("Bin", bytes, 3));
  traces.clear();
  EXPECT_EQ(key.GetDWORDValue("Bin", 7), 7);
  EXPECT_EQ(traces, std::vector<std::string>{"[ClsRegKey]GetDWORDValue: Value 'Bin' has a wrong EntryType.\n"});
  EXPECT_EQ(key.GetDWORDValue("Missing", 9), 9);
  // GetBinaryValue hands back a buffer the caller frees with delete[]; on a value that is not
  // binary it fails and leaves the pointer null.
  unsigned char* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(key.GetBinaryValue("Bin", data, size));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("\1\2\3"));
  delete[] data;
  EXPECT_FALSE(key.GetBinaryValue("Count", data, size));
  EXPECT_EQ(data, nullptr);
  // Asking the size first, then a buffer too small.
  uint32_t type = 0, need = 0;
  // With no buffer, QueryValue reports the size needed (3); with a two-byte buffer it returns
  // ERROR_MORE_DATA and sets the size to the 3 needed.
  EXPECT_EQ(key.QueryValue("Bin", &type, nullptr, &need), ERROR_SUCCESS);
  EXPECT_EQ(need, 3u);
  char small[2];
  uint32_t have = 2;
  EXPECT_EQ(key.QueryValue("Bin", &type, small, &have), ERROR_MORE_DATA);
  EXPECT_EQ(have, 3u);
  // Removing a value that is already gone reports false.
  EXPECT_TRUE(key.RemoveValue("Bin"));
  EXPECT_FALSE(key.RemoveValue("Bin"));
}

TEST_F(RegKeyTest, SubKeysAreEnumeratedAndTreesDeleted) {
  ClsRegKey key(*store, HKEY_CURRENT_USER, "Software\\Tavelo");
  std::string name;
  // With no sub-keys, enumeration finds nothing and DeleteTree succeeds at once.
  EXPECT_FALSE(key.FindFirstSubKey(name));
  EXPECT_TRUE(key.DeleteTree());  // no sub-keys: true at once
  for (const char* sub : {"B\\Deep\\Deeper", "A", "C!", "C\\X"}) {
    ClsRegKey child(*store);
    ASSERT_TRUE(child.Create(HKEY_CURRENT_USER, std::string("Software\\Tavelo\\") + sub));
    child.SetStringValue("v", "1");
  }
  std::vector<std::string> names;
  for (bool more = key.FindFirstSubKey(name); more; more = key.FindNextSubKey(name)) names.push_back(name);
  // Only immediate children are listed, each once and sorted: "B\Deep\Deeper" gives "B", "C" and
  // "C\X" give one "C", and "C" comes before "C!".
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "C!"}));
  // DeleteKey removes the child with everything below it.
  EXPECT_TRUE(key.DeleteKey("B"));
  EXPECT_FALSE(store->KeyExists("HKEY_CURRENT_USER\\Software\\Tavelo\\B\\Deep"));
  // DeleteTree removes every sub-key but keeps the key itself.
  EXPECT_TRUE(key.DeleteTree());
  EXPECT_TRUE(store->SubKeyNames("HKEY_CURRENT_USER\\Software\\Tavelo").empty());
  EXPECT_TRUE(store->KeyExists("HKEY_CURRENT_USER\\Software\\Tavelo"));
}

TEST_F(RegKeyTest, FailuresAreQuietWithOneTraceLine) {
  ClsRegKey key(*store);
  traces.clear();
  // A failed open returns false and writes exactly one trace line.
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "Software\\Missing"));
  EXPECT_EQ(traces, std::vector<std::string>{"[ClsRegKey]Open: Could not open key 'Software\\Missing'\n"});
  // Setting a value on a key that is not open fails, yet closing it succeeds.
  EXPECT_FALSE(key.SetStringValue("x", "y"));
  EXPECT_TRUE(key.Close());
  // A null sub-key name opens the root key itself, whose only child here is the "Software" key
  // that SetUp created.
  ClsRegKey root(*store, HKEY_CURRENT_USER, nullptr);  // adopts the root key
  EXPECT_TRUE(root.IsOpen());
  std::string name;
  EXPECT_TRUE(root.FindFirstSubKey(name));
  EXPECT_EQ(name, "Software");
}
