/*
 * A process-wide table from layout names to builder functions, guarded by one mutex. Registration
 * fills it, often during static initialisation, and build() copies a builder out, runs it without
 * the lock and settles the parent of the result.
 */
#include "uikit/LayoutRegistry.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QWidget>

struct LayoutRegistry::Impl
{
    mutable QMutex mutex;
    QHash<QString, Builder> builders;
};

LayoutRegistry &LayoutRegistry::shared()
{
    static LayoutRegistry registry;
    return registry;
}

LayoutRegistry::Impl *LayoutRegistry::impl() const
{
    // Created on first use, so registerLayout works from static initialisers in whatever order
    // they run. All registry objects share this one table.
    static Impl impl;
    return &impl;
}

bool LayoutRegistry::registerBuilder(const QString &name, Builder builder)
{
    if (name.isEmpty() || !builder)
        return false;
    QMutexLocker lock(&impl()->mutex);
    impl()->builders.insert(name, std::move(builder));
    return true;
}

void LayoutRegistry::unregisterBuilder(const QString &name)
{
    QMutexLocker lock(&impl()->mutex);
    impl()->builders.remove(name);
}

bool LayoutRegistry::contains(const QString &name) const
{
    QMutexLocker lock(&impl()->mutex);
    return impl()->builders.contains(name);
}

QStringList LayoutRegistry::names() const
{
    QMutexLocker lock(&impl()->mutex);
    QStringList out = impl()->builders.keys();
    // QHash returns its keys in no fixed order; sorting makes the list repeatable.
    out.sort();
    return out;
}

QWidget *LayoutRegistry::build(const QString &name, QWidget *parent, QString *error) const
{
    Builder builder;
    {
        // The lock covers only the copy. QMutex is not recursive, so a builder that builds a
        // nested layout through the registry would deadlock if it were still held.
        QMutexLocker lock(&impl()->mutex);
        builder = impl()->builders.value(name);
    }
    if (!builder) {
        const QString why = QStringLiteral("no layout named \"%1\"").arg(name);
        qWarning().noquote() << "[LAYOUT]" << why;
        if (error)
            *error = why;
        return nullptr;
    }
    QWidget *w = builder(parent);
    if (!w) {
        const QString why = QStringLiteral("layout \"%1\" built nothing").arg(name);
        qWarning().noquote() << "[LAYOUT]" << why;
        if (error)
            *error = why;
        return nullptr;
    }
    // Covers builders that ignore their argument. Qt hides a widget when its parent changes, so
    // the caller may have to show it.
    if (parent && w->parentWidget() != parent)
        w->setParent(parent);
    if (error)
        error->clear();
    return w;
}

bool registerLayout(const QString &name, LayoutRegistry::Builder builder)
{
    return LayoutRegistry::shared().registerBuilder(name, std::move(builder));
}
