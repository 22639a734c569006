#include "UpdateCheck.h"

#include <curl/curl.h>

#include <mutex>

namespace {

struct Receiver {
  std::string* body;
  std::size_t cap;
  bool overflow = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto* receiver = static_cast<Receiver*>(user);
  const size_t n = size * count;
  if (receiver->body->size() + n > receiver->cap) {
    receiver->overflow = true;
    return 0;  // ends the transfer
  }
  receiver->body->append(data, n);
  return n;
}

}  // namespace

HttpAnswer FetchUpdateFile(const UpdateServerSettings& settings) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.errorCode = CURLE_FAILED_INIT;
    answer.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
    return answer;
  }
  Receiver receiver{&answer.body, settings.maxBodyBytes};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, settings.address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "GetWebFile/1.0");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  answer.status = static_cast<int>(status);
  if (result != CURLE_OK) {
    answer.errorCode = result;
    if (receiver.overflow || result == CURLE_FILESIZE_EXCEEDED)
      answer.errorText = "The server's answer is larger than " + std::to_string(settings.maxBodyBytes) + " bytes.";
    else
      answer.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    answer.body.clear();
  }
  curl_easy_cleanup(curl);
  return answer;
}

std::string InstalledVersionText(const std::string& localFile) {
  static const std::string tag = "</lastVersion>";
  const size_t at = localFile.find(tag);
  if (at == std::string::npos) return localFile.substr(0, 13);
  return localFile.substr(0, at + tag.size());
}

std::string UpdateErrorText(const HttpAnswer& answer) {
  return "Error: ( " + std::to_string(answer.errorCode) + " ) " + answer.errorText + "\r\n";
}
