/*
 * Keeps two process-wide backend factories, a chosen one and a fallback, under one mutex.
 * CreateApplication takes the chosen one when it is set, calls it, turns its failures into
 * OfficeError and starts the application on the backend it returns. The default Backend members
 * give a NewDeck and do nothing on Quit or Enter.
 */
#include "Backend.h"

#include <mutex>

#include "OfficeError.h"

namespace tavelo::office {

Renderer::~Renderer() = default;
Backend::~Backend() = default;

std::shared_ptr<DeckData> Backend::Create() { return NewDeck(); }
void Backend::Quit() {}
void Backend::Enter(std::string_view, std::string_view) {}

namespace {
struct Factories {
  std::mutex mutex;
  BackendFactory chosen;
  BackendFactory fallback;
};
Factories& TheFactories() {
  // A function-local static is built on first use, so a registration from another file's static
  // initialiser still finds it ready.
  static Factories factories;
  return factories;
}
}  // namespace

BackendFactory SetBackendFactory(BackendFactory factory) {
  auto& f = TheFactories();
  std::lock_guard lock(f.mutex);
  // The swap leaves the previous factory in the parameter, which is returned; passing an empty
  // factory unsets the slot.
  std::swap(f.chosen, factory);
  return factory;
}

BackendFactory SetDefaultBackendFactory(BackendFactory factory) {
  auto& f = TheFactories();
  std::lock_guard lock(f.mutex);
  std::swap(f.fallback, factory);
  return factory;
}

Application CreateApplication() {
  BackendFactory factory;
  {
    auto& f = TheFactories();
    std::lock_guard lock(f.mutex);
    factory = f.chosen ? f.chosen : f.fallback;
  }
  if (!factory) throw OfficeError("Application", "no presentation program is installed");
  std::shared_ptr<Backend> backend;
  try {
    // Called outside the lock, so a factory may itself register factories without deadlocking.
    backend = factory();
  } catch (const OfficeError&) {
    throw;
  } catch (const std::exception& e) {
    throw OfficeError("Application", e.what());
  }
  if (!backend) throw OfficeError("Application", "the presentation program did not start");
  return StartApplication(std::move(backend));
}

}  // namespace tavelo::office
