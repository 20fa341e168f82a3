#pragma once
// The single-line field in which the wizard takes a typed number. Typed
// characters pass a filter (digits, one point, one leading minus, no more than
// the allowed decimals) one by one, also where a key or an input method
// delivers several at once; a refused one beeps. With auto-format on, the text is
// parsed and rewritten with the set decimals whenever the field loses focus and
// shown formatted again when it gains it. Pasted text is not filtered, and the
// right mouse button does nothing here.

#include <QLineEdit>

struct NumericField;

class CNumericEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumericEdit(QWidget* parent = nullptr);

    // Stores the four settings, formats the value and shows it.
    void Configure(double value, int decimals, bool minusAllowed, bool autoFormat);

    double Value() const { return value_; }
    // The value as last formatted, with the set decimals.
    const QString& FormattedText() const { return formatted_; }

    // Shows a page's field: its settings, its character limit and its text.
    void ShowField(const NumericField& field);
    // Takes what was typed as leaving the field does: a page calls it before it
    // reads the text, since a button pressed with Return leaves the focus here.
    void TakeTyping();

signals:
    // A typed character was refused (the beep has sounded).
    void characterRefused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetValue(double value);
    // Whether the filter takes character typed at the caret; a refusal beeps.
    bool Accepts(char32_t character);
    // Types text character by character, each through the filter.
    void TypeText(const QString& text);

    double value_ = 0.0;
    int decimals_ = 2;
    bool minusAllowed_ = true;
    bool autoFormat_ = false;
    QString formatted_ = QStringLiteral("0.00");
};
