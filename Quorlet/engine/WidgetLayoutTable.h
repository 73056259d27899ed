#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <vector>

// The layouts one widget kind builds. Their names ("RAMWindow", "RAMWindow2",
// ..., extra ones such as "WeatherWindow1_1") and design sizes come from the
// design catalogue (themes/BaseSkin.h, reached through engine/WidgetDesigns.h),
// so a kind's views and the sizes that themes and the main window place
// widgets by cannot disagree; a kind says only which designs it draws and
// which view class draws each.
//
// A layout's variant is the number of the design it belongs to. Sizes are the
// catalogue's before they follow this machine (one drive, at most eight
// cores): the disk and processor widgets grow from them themselves.
class WidgetLayoutCatalogue
{
public:
    // "design": 1..8; "additional": the design's extra layout of the kind
    // rather than its own.
    struct Row
    {
        int design = 0;
        bool additional = false;
    };

    const QStringList &names() const { return m_names; }
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    // The design a layout name belongs to; 0 when the kind has no such layout.
    int variantForName(const QString &name) const;
    // The size of the design's own layout; empty when the kind does not draw it.
    QSize designSize(int variant) const;
    // The size of a layout by name; empty for an unknown name.
    QSize designSize(const QString &name) const;

protected:
    // A row the catalogue does not name for this kind is left out (and logged).
    WidgetLayoutCatalogue(int type, const std::vector<Row> &rows);
    int indexOf(const QString &name) const { return int(m_names.indexOf(name)); }
    // Index of the table row behind the layout at index i.
    int rowOf(int i) const { return m_rows[size_t(i)]; }

private:
    QStringList m_names;
    std::vector<int> m_designs;
    std::vector<bool> m_additional;
    std::vector<QSize> m_sizes;
    std::vector<int> m_rows;
};

template<class View>
class WidgetLayoutTable : public WidgetLayoutCatalogue
{
public:
    using Make = View *(*)(QWidget *parent);
    // Runs on every view make() builds (kind-specific finishing).
    using Finish = void (*)(View *view, const QString &name);
    // A null make: the kind names and sizes that layout but builds it elsewhere.
    struct Layout
    {
        int design = 0;
        Make make = nullptr;
        bool additional = false;
    };

    template<class T>
    static View *build(QWidget *parent)
    {
        return new T(parent);
    }

    // type: the kind's number in the design catalogue (0 clock ... 13 network speed).
    WidgetLayoutTable(int type, std::initializer_list<Layout> layouts, Finish finish = nullptr)
        : WidgetLayoutCatalogue(type, rowsOf(layouts)), m_layouts(layouts), m_finish(finish)
    {
    }

    // The view of a layout name, named after it; nullptr for an unknown name.
    View *make(const QString &name, QWidget *parent = nullptr) const
    {
        const int i = indexOf(name);
        if (i < 0)
            return nullptr;
        const Make make = m_layouts[size_t(rowOf(i))].make;
        if (!make)
            return nullptr;
        View *view = make(parent);
        view->setObjectName(name);
        if (m_finish)
            m_finish(view, name);
        return view;
    }

private:
    static std::vector<Row> rowsOf(std::initializer_list<Layout> layouts)
    {
        std::vector<Row> rows;
        for (const Layout &l : layouts)
            rows.push_back({l.design, l.additional});
        return rows;
    }

    std::vector<Layout> m_layouts;
    Finish m_finish;
};
