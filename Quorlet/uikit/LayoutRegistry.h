#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Layouts are built in code: each layout name (the name a widget state or a
// window asks for) maps to a builder function. An unknown name is an error
// the caller sees: build() gives nullptr and says why; nothing is looked up
// on disk.
class LayoutRegistry
{
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    static LayoutRegistry &shared();

    // Registers or replaces the builder of a name. An empty name or an empty
    // builder is refused (false).
    bool registerBuilder(const QString &name, Builder builder);
    void unregisterBuilder(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const;

    // Builds the layout; nullptr with *error set (and a log line) when the
    // name is unknown or its builder made nothing.
    [[nodiscard]] QWidget *build(const QString &name, QWidget *parent = nullptr, QString *error = nullptr) const;

    // The built view seen as T; nullptr (and the view deleted) when it is not one.
    template<class T>
    [[nodiscard]] T *buildAs(const QString &name, QWidget *parent = nullptr, QString *error = nullptr) const;

private:
    struct Impl;
    Impl *impl() const;
};

// Registers a builder at static-initialisation time:
//   static const bool registered = registerLayout("CPUContentView1", [](QWidget *p) { ... });
bool registerLayout(const QString &name, LayoutRegistry::Builder builder);

template<class T>
T *LayoutRegistry::buildAs(const QString &name, QWidget *parent, QString *error) const
{
    QWidget *w = build(name, parent, error);
    if (!w)
        return nullptr;
    if (T *t = dynamic_cast<T *>(w))
        return t;
    if (error)
        *error = QStringLiteral("layout \"%1\" is not of the expected view class").arg(name);
    delete w;
    return nullptr;
}
