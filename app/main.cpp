#include "platform/Application.h"
#include "shell/AppDelegate.h"
#include "shell/LayoutClasses.h"

int main(int argc, char** argv) {
  return nimbrel::platform::Application::run(argc, argv, []() {
    nimbrel::registerLayoutClasses();
    return std::make_unique<nimbrel::AppDelegate>();
  });
}
