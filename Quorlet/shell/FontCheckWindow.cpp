/*
 * Lists a folder's files as rows drawn in their own faces. The constructor builds the scroll area
 * first because load measures it and puts labels into its document. Load turns each path into an
 * item, sorts the items by font name and places the rows by hand at a fixed height, so the
 * document's size must be set explicitly.
 */
#include "shell/FontCheckWindow.h"

#include "shell/FontRegistry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

FontCheckWindow::FontCheckWindow(const QString &fontDirectory, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Fonts"));
    resize(520, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    m_document = new QWidget;
    m_scroll->setWidget(m_document);
    m_scroll->viewport()->installEventFilter(this);
    load(fontDirectory.isEmpty() ? FontRegistry::bundleFontDirectory() : fontDirectory);
}

// Each path yields an item, even for a file that cannot be read or is no font: that one gets the
// system font and its family name.
FontCheckWindow::FontItem FontCheckWindow::itemForFile(const QString &path)
{
    FontItem item;
    const QFileInfo info(path);
    // Only the last suffix goes: "Some.Face.ttf" becomes "Some.Face".
    item.fileName = info.completeBaseName();

    QByteArray data;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    const FontRegistry::FaceNames names = FontRegistry::readFaceNames(data);

    // The shipped files are registered at start; anything else in the folder
    // is loaded here so that it can be judged too.
    QString family;
    // A record with a negative id failed to register, so it is passed over and the file gets
    // another try below.
    for (const auto &registered : FontRegistry::registeredFiles()) {
        if (registered.fontId >= 0 && registered.fileName == info.fileName()) {
            family = registered.qtFamily;
            break;
        }
    }
    if (family.isEmpty() && !data.isEmpty()) {
        // The id is not kept and the face stays loaded, since the labels draw with it after this
        // function returns.
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).first();
    }

    // A family alone is not enough: without valid names the weight and slant of the face would be
    // unknown.
    if (family.isEmpty() || !names.isValid()) {
        item.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        item.font.setPointSize(12);
        item.fontName = item.font.family();
        return item;
    }
    item.font = QFont(family);
    // Several files can share one family, so weight and slant pick the face: family "Roboto" with
    // weight 700 draws the bold one rather than the regular.
    item.font.setWeight(QFont::Weight(names.weight));
    item.font.setItalic(names.italic);
    item.font.setPointSize(12);
    item.fontName = names.postScriptName.isEmpty() ? family : names.postScriptName;
    return item;
}

void FontCheckWindow::load(const QString &directory)
{
    QDir dir(directory);
    if (!dir.exists())
        return;
    // No name filter is set, so files that are not fonts get a row too.
    const QStringList entries = dir.entryList(QDir::Files, QDir::NoSort);
    for (const QString &entry : entries)
        m_allFontsFiles << directory + QLatin1Char('/') + entry;

    for (const QString &path : m_allFontsFiles)
        m_items.push_back(itemForFile(path));
    // Files that fell back share the system font's name; the stable sort keeps them together in
    // folder order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const FontItem &a, const FontItem &b) { return a.fontName < b.fontName; });

    for (const QString &path : m_allFontsFiles) {
        const FontItem item = itemForFile(path);
        qInfo().noquote() << "Font name = " + item.fontName + " fileName = " + QFileInfo(path).fileName();
    }

    // The window is not laid out yet: take the width it will open with.
    const int width = qMax(m_scroll->viewport()->width(), this->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 2);
    int y = 0;
    for (const FontItem &item : m_items) {
        auto *label = new QLabel(item.rowText(), m_document);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        QFont font = item.font;
        // The size changes on a copy, so items() still reports 12 points.
        font.setPointSize(kRowFontSize);
        label->setFont(font);
        label->setGeometry(0, y, width, kRowHeight);
        y += kRowHeight;
    }
    // The scroll range comes from this height, as the area does not resize its widget: 50 items
    // make 1200 pixels.
    m_document->setGeometry(0, 0, width, kRowHeight * int(m_items.size()));
}

bool FontCheckWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The list keeps the scroll view's width; rows keep the width they were given.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_document)
        m_document->resize(m_scroll->viewport()->width(), m_document->height());
    return QWidget::eventFilter(watched, event);
}
