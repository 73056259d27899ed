#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QScrollArea;

// A diagnostic window listing every font file shipped in the bundle's font
// folder, each row drawn in the face its file yields, so that a file that does
// not load stands out in the system font. Opened at start when
// "show_fonts_check" is set.
class FontCheckWindow : public QWidget
{
    Q_OBJECT
public:
    struct FontItem
    {
        QFont font;       // size 12; the system font when the file gives none
        QString fontName; // PostScript name of that font
        QString fileName; // file name without its extension
        QString rowText() const { return fontName + QStringLiteral(" - ") + fileName; }
    };

    static constexpr int kRowHeight = 24;
    static constexpr int kRowFontSize = 16;

    explicit FontCheckWindow(const QString &fontDirectory = QString(), QWidget *parent = nullptr);

    // The files of the folder (folder order), and the items sorted by font name.
    const QStringList &allFontsFiles() const { return m_allFontsFiles; }
    const std::vector<FontItem> &items() const { return m_items; }
    QWidget *documentView() const { return m_document; }

    static FontItem itemForFile(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load(const QString &directory);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_document = nullptr;
    QStringList m_allFontsFiles;
    std::vector<FontItem> m_items;
};
