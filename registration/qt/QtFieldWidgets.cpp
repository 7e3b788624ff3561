/*
 * Passes what the user types, picks and focuses on to the control models, and paints the rule and
 * the picture. Text is first checked against Windows-1252. An ordinary field then lets Qt edit and
 * reports the result, while a masked field sends its editing keys to the mask together with the
 * current selection, and Qt does not insert them. Models are held by their base type and cast down
 * unchecked, so each widget must be made with a model of the matching class.
 */
#include "registration/qt/QtFieldWidgets.h"

#include "registration/qt/PainterCanvas.h"

#include "registration/controls/EditControls.h"
#include "registration/controls/ListControls.h"
#include "registration/controls/StaticControls.h"
#include "registration/graphics/Dib.h"

#include "platform/TextEncoding.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QValidator>

namespace {

constexpr int kNoticeMilliseconds = 6000;

std::string ToCp1252(const QString& text)
{
    return platform::Utf8ToCp1252(text.toStdString());
}

QString FromCp1252(const std::string& text)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(text));
}

// The registration service takes Windows-1252 text: a character outside it is refused
// as it is typed or pasted, with the beep a mask gives to a character it refuses, and a
// note beside the field says why.
bool RefusedText(QWidget& field, const VkWind& model, const QString& text)
{
    // True tells the caller to drop the input; false has no side effect.
    if (platform::FitsCp1252(text.toStdString()))
        return false;
    model.Beep();
    // Tooltips are placed in screen coordinates. The note starts 4 pixels right of the field,
    // level with its top: at x 204 for a field 200 wide.
    QToolTip::showText(field.mapToGlobal(QPoint(field.width() + 4, 0)), FromCp1252(NotSendableNotice()), &field,
                       QRect(), kNoticeMilliseconds);
    return true;
}

// Covers typing and pasting in line edits: on Invalid the edit takes the user's change back. There
// is no Intermediate state, because text that fits is acceptable at any length.
class Cp1252Validator : public QValidator {
public:
    // The field is also the validator's parent and deletes it, so the reference to it stays valid.
    Cp1252Validator(QWidget& field, const VkWind& model) : QValidator(&field), m_field(field), m_model(model) {}
    State validate(QString& input, int&) const override
    {
        return RefusedText(m_field, m_model, input) ? Invalid : Acceptable;
    }

private:
    QWidget& m_field;
    const VkWind& m_model;
};

// Builds the menu's items; each chosen item calls choose with its id.
template <class Choose>
void AddItems(QMenu& menu, const std::vector<PopupMenuItem>& items, const Choose& choose)
{
    for (const PopupMenuItem& item : items) {
        if (item.isSubmenu) {
            QMenu* sub = menu.addMenu(FromCp1252(item.text));
            // Items of a submenu report through the same choose; the submenu entry itself reports
            // nothing.
            AddItems(*sub, item.submenu, choose);
            continue;
        }
        QAction* action = menu.addAction(FromCp1252(item.text));
        action->setData(item.id);
        if (item.newColumn)
            action->setProperty("newColumn", true);
        // Copied because the item list may be gone by the time the user chooses.
        int32_t id = item.id;
        QObject::connect(action, &QAction::triggered, &menu, [choose, id] { choose(id); });
    }
}

} // namespace

QtComboBox::QtComboBox(VkWind& model, QWidget* parent) : QComboBox(parent), m_model(model)
{
    // Leaves out wheel focus, which a combo box has by default, so scrolling over the box does not
    // take the focus.
    setFocusPolicy(Qt::StrongFocus);
    // activated is emitted only for a choice by the user. currentIndexChanged would also fire when
    // the model fills the list or sets the index.
    connect(this, &QComboBox::activated, this, [this](int index) { static_cast<VkCombo&>(m_model).OnSelChange(index); });
}

void QtComboBox::SetEditableText(bool editable)
{
    // Without this, a repeated call would connect the same edit field twice and the model would
    // hear each change twice.
    if (editable == isEditable())
        return;
    setEditable(editable);
    if (editable) {
        // Qt creates a new edit field when the box becomes editable and deletes it when it stops,
        // so validator and connection are set up each time.
        lineEdit()->setValidator(new Cp1252Validator(*lineEdit(), m_model));
        connect(lineEdit(), &QLineEdit::textEdited, this,
                [this](const QString& text) { static_cast<VkCombo&>(m_model).OnEditText(ToCp1252(text)); });
    }
}

QtPopupButton::QtPopupButton(VkWind& model, QWidget* parent)
    : QPushButton(parent), m_model(model), m_menu(new QMenu(this))
{
    setAutoDefault(false);
    setFocusPolicy(Qt::ClickFocus);
}

void QtPopupButton::SetMenu(const std::vector<PopupMenuItem>& items)
{
    // Submenus are children of the menu, so clearing it deletes them too.
    for (QMenu* sub : m_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete sub;
    // Deletes the actions the menu owns, and their connections to the model with them.
    m_menu->clear();
    AddItems(*m_menu, items, [this](int32_t id) { static_cast<VkPopup&>(m_model).OnMenuCommand(id); });
}

// Opens the menu over the button from its top left corner and returns only when the menu has
// closed.
void QtPopupButton::ShowMenu()
{
    // The chosen item's own action tells the model (see SetMenu).
    m_menu->exec(mapToGlobal(QPoint(0, 0)));
    setDefault(false);
}

void QtPopupButton::mousePressEvent(QMouseEvent* event)
{
    // The menu opens on the press, not the release. The base class does not see the press, so the
    // button is not left down and emits no click.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        event->accept();
        ShowMenu();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void QtPopupButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && isEnabled()) {
        ShowMenu();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void QtRule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    auto colour = [](VkHorizRule::Rgb c) { return QColor(c.red, c.green, c.blue); };
    painter.setPen(colour(VkHorizRule::kTopRow));
    // Runs over 1000 pixels, and the widget's own edge cuts it to the rule's width.
    painter.drawLine(0, 0, 999, 0);
    painter.setPen(colour(VkHorizRule::kSecondRow));
    painter.drawLine(0, 1, 999, 1);
}

void QtPicture::SetDib(const CDIB* dib)
{
    // The bitmap is not copied: it must stay alive until another one, or null, is set.
    m_dib = dib;
    update();
}

void QtPicture::paintEvent(QPaintEvent*)
{
    if (!m_dib)
        return;
    QPainter painter(this);
    PainterCanvas canvas(painter);
    // Asks for the bitmap's own size, not the widget's.
    m_dib->Draw(canvas, m_dib->Width(), m_dib->Height());
}

QtLineEdit::QtLineEdit(VkWind& model, QWidget* parent) : QLineEdit(parent), m_model(model)
{
    setValidator(new Cp1252Validator(*this, m_model));
    // textEdited reports only the user's changes, so text the model sets is not sent back to it.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { static_cast<VkEdit&>(m_model).OnEditText(ToCp1252(text)); });
}

void QtLineEdit::SetBlockCaret(QSize size)
{
    // A size with a negative side is invalid and leaves only Qt's own caret.
    m_blockCaret = size;
    update();
}

// Tells the model where Qt's caret or selection is, since mouse and arrow keys move it without the
// mask. In "abcd", selecting "bc" reports 1 and 3; a bare caret after "b" reports 2 and 2.
void QtLineEdit::ReportSelection()
{
    auto& edit = static_cast<VkEdit&>(m_model);
    if (hasSelectedText())
        edit.SetSelection(selectionStart(), selectionEnd());
    else
        edit.SetSelection(cursorPosition(), cursorPosition());
}

void QtLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (RefusedText(*this, m_model, event->text()))
        return;
    auto& edit = static_cast<VkEdit&>(m_model);
    // A model that filters keys is taken to be a VkMaskEdit by the cast below, so no other class
    // may answer true here.
    if (!edit.FiltersKeys()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    auto& mask = static_cast<VkMaskEdit&>(edit);
    if (event->key() == Qt::Key_Delete) {
        ReportSelection();
        mask.OnKeyDown(VkMaskEdit::Key::Delete);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        ReportSelection();
        // Backspace reaches the mask as a character, while Delete goes in as a key.
        mask.OnChar(VkMaskEdit::kBackspace);
        return;
    }
    QString text = event->text();
    // Arrows, Home and the like carry no printable text, and Ctrl or Alt combinations are commands
    // such as copy; both are left to Qt.
    bool printable = !text.isEmpty() && text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!printable) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // One key event can carry several characters. The selection is reported again before each,
    // because the mask may have moved the caret for the one before.
    for (char c : ToCp1252(text)) {
        ReportSelection();
        mask.OnChar(c);
    }
}

void QtLineEdit::focusInEvent(QFocusEvent* event)
{
    // Qt goes first, so a selection it makes on entry is in place before the model reacts.
    QLineEdit::focusInEvent(event);
    m_model.OnFocus();
}

void QtLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    static_cast<VkEdit&>(m_model).OnKillFocus();
}

void QtLineEdit::paintEvent(QPaintEvent* event)
{
    // The text is drawn first, because the block inverts what is already there.
    QLineEdit::paintEvent(event);
    if (!m_blockCaret.isValid() || !hasFocus())
        return;
    QRect line = cursorRect();
    // Starts at the caret and is centred on its height: with the caret's centre at 40, 10 and a
    // block of 8 by 16, it begins at 40, 2.
    QRect block(line.center().x(), line.center().y() - m_blockCaret.height() / 2, m_blockCaret.width(),
                m_blockCaret.height());
    QPainter painter(this);
    // Exclusive-or with white inverts the colours underneath, so the character under the block
    // stays readable.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(block, Qt::white);
}

QtTextEdit::QtTextEdit(VkWind& model, QWidget* parent) : QPlainTextEdit(parent), m_model(model)
{
    // Tab moves on to the next control instead of being typed into the text.
    setTabChangesFocus(true);
    // This signal also fires when the program sets the text, unlike textEdited of a line edit.
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { static_cast<VkEdit&>(m_model).OnEditText(ToCp1252(toPlainText())); });
}

void QtTextEdit::keyPressEvent(QKeyEvent* event)
{
    // A plain text edit takes no validator, so keys are checked here and pasted text in
    // insertFromMimeData.
    if (!RefusedText(*this, m_model, event->text()))
        QPlainTextEdit::keyPressEvent(event);
}

void QtTextEdit::insertFromMimeData(const QMimeData* source)
{
    // One character that does not fit refuses the whole paste, so no part of it is inserted.
    if (source && !RefusedText(*this, m_model, source->text()))
        QPlainTextEdit::insertFromMimeData(source);
}

void QtTextEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    m_model.OnFocus();
}

void QtTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    static_cast<VkEdit&>(m_model).OnKillFocus();
}
