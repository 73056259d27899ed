#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

// The font-family list of the customisation window: a rounded dark panel
// (298 x 389) over a transparent layer that covers the window and closes the
// list on a click outside it. A search field filters the families; without a
// search the five fonts chosen last come first (newest first), then a
// separator, then every family. Choosing a family reports a font of it and
// keeps the list open. Recent fonts are kept under "lastUsedFonts" as
// PostScript names, oldest first.
class EditorFontListView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 298;
    static constexpr int kHeight = 389;
    static constexpr int kMaxRecent = 5;

    // allFonts: one font per offered family (the font list's when omitted).
    explicit EditorFontListView(std::optional<QList<QFont>> allFonts = std::nullopt, QWidget *parent = nullptr);

    // Shows a new list in the anchor's window, placed at the anchor; null
    // when the anchor has no window.
    static EditorFontListView *show(QWidget *anchor, const QString &family, std::function<void(const QFont &)> didSelectFont);
    // The list's frame in its window (y-down) for an anchor frame there.
    static QRect frameForAnchor(const QRect &anchorInWindow, int windowHeight);

    std::function<void(const QFont &)> didSelectFont = [](const QFont &) {};
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    std::optional<QString> currentFontFamily() const { return m_currentFontFamily; }
    void setCurrentFontFamily(const std::optional<QString> &family) { m_currentFontFamily = family; reload(); }
    const QList<QFont> &allFonts() const { return m_allFonts; }
    const QList<QFont> &lastUsedFonts() const { return m_lastUsedFonts; }
    // The entries shown; nullopt is the separator.
    QList<std::optional<QFont>> rows() const;
    void reload();
    void select(int row);
    bool isEmptyViewShown() const;
    QListWidget *table() const { return m_table; }
    QLineEdit *searchField() const { return m_searchField; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QFont> m_allFonts;
    QList<QFont> m_lastUsedFonts;
    QString m_filterText;
    std::optional<QString> m_currentFontFamily;
    QLineEdit *m_searchField;
    QListWidget *m_table;
    QLabel *m_emptyView;
    bool m_reloading = false;
};
