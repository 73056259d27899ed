#pragma once

#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"

// A labelled, coloured content view and its controller: the engine's own
// stand-in kind, so that layouts can be placed, moved, scaled and saved before
// the real widget kinds are linked in (tests, screenshots, demos).
class DemoContentView : public WidgetContentView
{
    Q_OBJECT
public:
    DemoContentView(const QString &title, const QSizeF &designSize, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    void setWhite(bool white);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_white = true;
};

class DemoWindowController : public BaseWindowController
{
    Q_OBJECT
public:
    DemoWindowController(int type, const QString &nibName, BaseWindowControllerScreenDelegate *delegate);
    void updateAppereance() override;

protected:
    WidgetContentView *makeContentView() override;

private:
    int m_type;
};

namespace DemoWidget {
// Registers the demo kind for a widget type; every layout name of the base
// skins for that type is accepted, drawn at that variant's design size.
void registerKind(int type);
} // namespace DemoWidget
