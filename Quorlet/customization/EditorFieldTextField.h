#pragma once

#include <QLineEdit>
#include <optional>

// The small number field at the right of an editor row's slider. It reads
// like a label until clicked; then a whole number can be typed (stray
// characters are dropped as they are typed), Up and Down step it, and Return
// (or "didDeselectEditorTextField" while editing) clamps it into its range,
// shows it in its canonical form and emits committed().
class EditorFieldTextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class EditorFormat { int_ = 0, percentage = 1 };

    explicit EditorFieldTextField(QWidget *parent = nullptr);

    EditorFormat format() const { return m_format; }
    // Does not rewrite the text by itself.
    void setFormat(EditorFormat format) { m_format = format; }
    qint64 editorValue() const { return m_value; }
    // Stores the value and shows it in the format's text.
    void setEditorValue(qint64 value);
    // A lower bound above the format's own (the opacity row keeps 5).
    void setMinimumValue(std::optional<qint64> minimum) { m_minimum = minimum; }

    bool isEditable() const { return !isReadOnly(); }
    void setEditable(bool editable);

    // The number a text means: every "%" removed, then an optional sign and
    // only digits that fit 64 bits; nullopt otherwise.
    static std::optional<qint64> parseNumber(const QString &text);
    static QString textOf(qint64 value, EditorFormat format);
    static qint64 upperBound(EditorFormat format) { return format == EditorFormat::percentage ? 100 : 16; }
    qint64 clamp(qint64 value) const;
    // The text the typing filter leaves of a text just typed.
    static QString filtered(const QString &text, EditorFormat format);

    // End of an edit: not editable, the number clamped (or the last value
    // back when there is none), committed() emitted.
    void commit();
    // Up (+1) or Down (-1): the clamped number, no commit.
    void step(int delta);

Q_SIGNALS:
    void committed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void didClick();
    EditorFormat m_format = EditorFormat::int_;
    qint64 m_value = 0;
    std::optional<qint64> m_minimum;
};
