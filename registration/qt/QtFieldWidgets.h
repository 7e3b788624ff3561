#pragma once

#include "registration/controls/WindowPeer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSize>

#include <vector>

class CDIB;
class VkWind;

// The widgets of the page's lists, texts, pictures and edit fields, each reporting what
// the user does to its model.

// A combo box: a choice of the user reaches the model (programmatic changes do not), and
// so does the text typed into an editable one.
class QtComboBox : public QComboBox {
public:
    QtComboBox(VkWind& model, QWidget* parent);
    void SetEditableText(bool editable);

private:
    VkWind& m_model;
};

// A push button that opens its pop-up menu at its top-left corner when pressed; the item
// chosen reaches the model. A "new column" item carries the property "newColumn" (Qt's
// menus lay out their own columns).
class QtPopupButton : public QPushButton {
public:
    QtPopupButton(VkWind& model, QWidget* parent);
    void SetMenu(const std::vector<PopupMenuItem>& items);
    QMenu* Menu() const { return m_menu; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMenu();

    VkWind& m_model;
    QMenu* m_menu;
};

// The two-row horizontal rule.
class QtRule : public QWidget {
public:
    explicit QtRule(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bitmap at its own size from the top-left corner; nothing without one.
class QtPicture : public QWidget {
public:
    explicit QtPicture(QWidget* parent) : QWidget(parent) {}
    void SetDib(const CDIB* dib);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CDIB* m_dib = nullptr;
};

// A single-line edit field. A masked field's model decides every typed character,
// Backspace and Delete (the widget shows the text and caret the model pushes back);
// other keys (arrows, Home, End) are the widget's own. Focus changes reach the model.
class QtLineEdit : public QLineEdit {
public:
    QtLineEdit(VkWind& model, QWidget* parent);
    // A solid caret of this size in place of the thin one.
    void SetBlockCaret(QSize size);
    QSize BlockCaret() const { return m_blockCaret; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells the model where the selection (or the caret) stands now.
    void ReportSelection();

    VkWind& m_model;
    QSize m_blockCaret;
};

// A multi-line edit field; its text reaches the model as it changes.
class QtTextEdit : public QPlainTextEdit {
public:
    QtTextEdit(VkWind& model, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    VkWind& m_model;
};
