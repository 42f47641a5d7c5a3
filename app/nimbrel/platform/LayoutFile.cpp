/*
 * Builds widgets from .ui layout files in the resources, with a registry of factories so the
 * loader can create the app's own widget classes. load checks the name, reads each file's bytes
 * once and caches them, lets a QUiLoader subclass create each widget through the registry or fall
 * back to Qt's classes, then walks the new tree calling awakeFromLayout. registerClass adds to the
 * same registry, and outletMissing reports a missing named child and stops the program.
 */
#include "nimbrel/platform/LayoutFile.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QUiLoader>
#include <cstdio>
#include <cstdlib>

#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/ImageView.h"
#include "nimbrel/platform/LayerView.h"
#include "nimbrel/platform/StarRatingView.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/Switch.h"
#include "nimbrel/platform/TableView.h"

namespace nimbrel::platform {

namespace {

// The platform classes are added on the first call only; the static flag keeps later calls from
// adding them again.
QHash<QString, LayoutFile::Factory>& registry() {
  static QHash<QString, LayoutFile::Factory> factories;
  static bool platformClasses = false;
  if (!platformClasses) {
    platformClasses = true;
    // Each class under its short name and its qualified name.
    auto reg = [](const QString& name, LayoutFile::Factory f) {
      factories.insert(name, f);
      // section with -1 keeps the text after the last '::', so "nimbrel::platform::Button" is also
      // found as "Button".
      factories.insert(name.section(QStringLiteral("::"), -1), std::move(f));
    };
    reg(QStringLiteral("nimbrel::platform::Button"), [](QWidget* p) -> QWidget* { return new Button(p); });
    reg(QStringLiteral("nimbrel::platform::ImageView"), [](QWidget* p) -> QWidget* { return new ImageView(p); });
    reg(QStringLiteral("nimbrel::platform::TableView"), [](QWidget* p) -> QWidget* { return new TableView(p); });
    reg(QStringLiteral("nimbrel::platform::Switch"), [](QWidget* p) -> QWidget* { return new Switch(p); });
    reg(QStringLiteral("nimbrel::platform::LayerView"), [](QWidget* p) -> QWidget* { return new LayerView(p); });
    reg(QStringLiteral("nimbrel::platform::StyledTextLabel"), [](QWidget* p) -> QWidget* { return new StyledTextLabel(p); });
    reg(QStringLiteral("nimbrel::platform::StyledTextView"), [](QWidget* p) -> QWidget* { return new StyledTextView(p); });
    reg(QStringLiteral("nimbrel::platform::StarRatingView"), [](QWidget* p) -> QWidget* { return new StarRatingView(p); });
  }
  return factories;
}

class Loader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    const auto& factories = registry();
    if (auto it = factories.constFind(className); it != factories.constEnd()) {
      QWidget* widget = it.value()(parent);
      // A factory does not name its widget, so the name from the layout file is set here as Qt's
      // own path does.
      widget->setObjectName(name);
      return widget;
    }
    return QUiLoader::createWidget(className, parent, name);
  }
};

QString pathOf(const QString& name) { return QStringLiteral(":/layouts/%1.ui").arg(name); }

void awaken(QWidget* widget) {
  // Children are awakened before their parent, so a widget's awakeFromLayout finds its children
  // already set up.
  for (QObject* child : widget->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) awaken(w);
  }
  if (auto* awake = dynamic_cast<AwakeFromLayout*>(widget)) awake->awakeFromLayout();
}

}  // namespace

bool LayoutFile::exists(const QString& name) {
  // Only plain names are accepted: a '/' would point into a subfolder of ":/layouts".
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
  return QFile::exists(pathOf(name));
}

QWidget* LayoutFile::load(const QString& name, QWidget* parent) {
  if (!exists(name)) return nullptr;
  // Each file's bytes are kept for the life of the program; a failed open is not cached and is
  // tried again on the next call.
  static QHash<QString, QByteArray> files;
  auto it = files.find(name);
  if (it == files.end()) {
    QFile file(pathOf(name));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    it = files.insert(name, file.readAll());
  }
  QBuffer buffer(&it.value());
  buffer.open(QIODevice::ReadOnly);
  Loader loader;
  // Text is taken as written in the file, with no translation lookup.
  loader.setTranslationEnabled(false);
  QWidget* root = loader.load(&buffer, parent);
  if (root == nullptr) {
    // On a parse or creation error the loader's message goes to stderr and the caller gets null.
    std::fprintf(stderr, "layout file %s: %s\n", qPrintable(name), qPrintable(loader.errorString()));
    return nullptr;
  }
  awaken(root);
  return root;
}

// registry() runs first, so the platform classes are already in; QHash::insert replaces a factory
// under the same name, and only the given name is added, not its short form.
void LayoutFile::registerClass(const QString& className, Factory factory) {
  registry().insert(className, std::move(factory));
}

void outletMissing(const QWidget* root, const char* name) {
  // Prints which outlet is missing from which root, then aborts the program.
  std::fprintf(stderr, "outlet %s missing in %s\n", name, root != nullptr ? qPrintable(root->objectName()) : "(no view)");
  std::abort();
}

}  // namespace nimbrel::platform
