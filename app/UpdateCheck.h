// The update check: the server's update.xml over HTTP(S), compared with the program folder's.
#pragma once

#include <cstddef>
#include <string>

struct UpdateServerSettings {
  // The address of the server's update.xml. Plain http only when the user sets it so.
  std::string address = "https://update.tavelo.com/update.xml";
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  std::size_t maxBodyBytes = 64 * 1024;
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
