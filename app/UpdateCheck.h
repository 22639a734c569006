// The update check: the server's update.xml over HTTP(S), compared with the program folder's; and
// what the update dialog needs: the entries of an update.xml, and downloads confined to a folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UpdateServerSettings {
  // The address of the server's update.xml. Plain http only when the user sets it so.
  std::string address = "https://update.tavelo.com/update.xml";
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  std::size_t maxBodyBytes = 64 * 1024;
  // The update dialog's downloads: each file at most this big and this long in coming.
  std::size_t maxFileBytes = 256u * 1024 * 1024;
  long fileTimeoutMs = 10L * 60 * 1000;
};

struct HttpAnswer {
  int status = 0;          // HTTP status; 0 when no answer came
  std::string body;
  int errorCode = 0;       // non-zero: the transfer failed
  std::string errorText;
};

// One GET request of the address. Never throws.
HttpAnswer FetchUpdateFile(const UpdateServerSettings& settings);

// The installed version's text: the local update.xml up to and including the first
// "</lastVersion>", or its first 13 characters when it has none.
std::string InstalledVersionText(const std::string& localFile);

// The message box text for a failed transfer.
std::string UpdateErrorText(const HttpAnswer& answer);

inline constexpr char kNotLatestMessage[] =
    "You do not have the latest version of Tavelo.\nFor the latest features, please download the most current "
    "version of Tavelo from our website.\nTo reinstall Tavelo, please close the application.";
inline constexpr char kLatestMessage[] = "You already have the latest version of Tavelo installed.";
inline constexpr char kProductWebPage[] = "https://www.tavelo.com/";

// ---- The update dialog's side ----

// The server folder the dialog downloads from: the folder of the check's address + "update/".
std::string UpdateServerFolder(const UpdateServerSettings& settings);

// One file of the product as an update.xml lists it: "<n>" name "</n>" "<v>" version "</v>".
struct UpdateEntry {
  std::string name;
  std::string version;
};
// The entries of an update.xml's text, in order (at most kMaxUpdateEntries of them).
inline constexpr std::size_t kMaxUpdateEntries = 10000;
std::vector<UpdateEntry> ReadUpdateEntries(std::string_view text);
// The version the installed update.xml gives a name: the "<v>" ... "</v>" after its "<n>" entry;
// nothing when the name is not listed.
std::optional<std::string> InstalledVersionOf(std::string_view installed, std::string_view name);

// A name from the server's list as the path of a file inside the local update folder: segments
// separated by "/", none empty, "." or "..", no absolute path, no backslash or control character,
// at most 32 levels of 255 bytes; nothing when the name is none of that.
std::optional<std::vector<std::string>> ConfinedPath(std::string_view name);

// Downloads `url` into `folder` (created when missing) under the path `segments`, whose folders are
// created as needed. No link is followed, neither at the folder nor along the path; the file is
// written to a new name beside its place and renamed into it only once complete, so a failed or
// interrupted download leaves no part of a file. "" on success, else the cause.
std::string DownloadInto(const UpdateServerSettings& settings, const std::string& url, const std::string& folder,
                         const std::vector<std::string>& segments);
