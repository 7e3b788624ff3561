#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

class CDIB;
class QPainter;
class VkWind;

// Draws the whole bitmap stretched to the rectangle.
void PaintDib(QPainter& painter, const CDIB& dib, const QRect& rect);

// The widget kinds of the backend, each reporting what the user does to its model.

// Pages, plain windows and groups. A page takes Enter for its default button; a top-level
// one takes Enter for the first shown default button and Escape for the window; a group
// passes the focus on to its model.
class QtPlainWidget : public QFrame {
public:
    QtPlainWidget(VkWind& model, bool group, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    VkWind& m_model;
    bool m_group;
};

class QtPushButton : public QPushButton {
public:
    QtPushButton(VkWind& model, QWidget* parent);
    VkWind& Model() const { return m_model; }

private:
    VkWind& m_model;
};

// Check boxes and radio buttons: the model decides the check mark (a radio group keeps
// its own exclusivity), and Tab goes to the model first.
template <class Base>
class QtStateButton : public Base {
public:
    QtStateButton(VkWind& model, QWidget* parent);

protected:
    void nextCheckState() override {}
    bool focusNextPrevChild(bool next) override;

private:
    VkWind& m_model;
};

using QtCheckBox = QtStateButton<QCheckBox>;
using QtRadioButton = QtStateButton<QRadioButton>;

// An owner-drawn button of an up and a down bitmap, stretched to the button; hover
// buttons hear the mouse come and go.
class QtBitmapButton : public QAbstractButton {
public:
    QtBitmapButton(VkWind& model, QWidget* parent);
    void SetBitmaps(const CDIB* up, const CDIB* down);
    void SetShownPressed(bool pressed);
    bool ShownPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    VkWind& m_model;
    const CDIB* m_up = nullptr;
    const CDIB* m_down = nullptr;
    bool m_pressed = false;
};

// A transparent click area.
class QtClearArea : public QWidget {
public:
    QtClearArea(VkWind& model, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VkWind& m_model;
};
