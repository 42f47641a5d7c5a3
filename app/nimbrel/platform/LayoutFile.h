#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "nimbrel/platform/Form.h"

namespace nimbrel::platform {

// Designer layout files of the application, looked up by name in the resources
// (":/layouts/<name>.ui").
class LayoutFile {
 public:
  // The widget tree of the named file, or nullptr when there is no such file or it does not load.
  static QWidget* load(const QString& name, QWidget* parent = nullptr);
  static bool exists(const QString& name);

  // Widget classes that layout files may name besides Qt's own.
  using Factory = std::function<QWidget*(QWidget* parent)>;
  static void registerClass(const QString& className, Factory factory);
  template <class T>
  static void registerClass(const QString& className) {
    registerClass(className, [](QWidget* parent) -> QWidget* { return new T(parent); });
  }
};

[[noreturn]] void outletMissing(const QWidget* root, const char* name);

// A named widget of a loaded layout. Layout files and the code that uses them ship together, so
// a missing outlet is a programming error and stops the program.
template <class T>
T* outlet(const QWidget* root, const char* name) {
  T* widget = root != nullptr ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  if (widget == nullptr) outletMissing(root, name);
  return widget;
}

}  // namespace nimbrel::platform
