// Writes COUNT values named PREFIX0.. into one key of the store at PATH, one change at a time,
// as a second process beside the test does.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/KeyStore.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  CKeyStore store(argv[1]);
  const std::string key = "HKEY_CURRENT_USER\\Software\\Tavelo\\Shared";
  if (store.CreateKey(key) != ERROR_SUCCESS) return 1;
  const int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    const std::string name = argv[2] + std::to_string(i);
    if (store.SetValue(key, name, REG_SZ, name + '\0') != ERROR_SUCCESS || !store.Saved()) {
      std::cerr << store.WriteProblem() << "\n";
      return 1;
    }
  }
  return 0;
}
