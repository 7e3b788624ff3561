/*
 * Prints the registration form through a QPainter, either on a printer chosen in a dialog or into
 * a PDF file. Print settles the target, starts the painter, moves its origin to the corner of the
 * paper and hands the view a canvas to draw on. The view's coordinates are hundredths of an inch
 * with y growing upwards, so positions down the page are negative; the canvas turns them into
 * device dots. The text angle is kept in the canvas beside the painter's font, and SetFont and
 * RestoreFont save and bring back the two together as a stack.
 */
#include "registration/qt/QtFormPrint.h"

#include "platform/FileSystem.h"
#include "platform/Settings.h"
#include "platform/TextEncoding.h"
#include "registration/qt/QtDialogs.h"

#include "registration/core/Messages.h"
#include "registration/core/Profile.h"
#include "registration/dialogs/DialogTemplate.h"

#include <QFont>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>

namespace {

QString FromCp1252(std::string_view text)
{
    std::string utf8 = platform::Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A PDF file to print into instead of a printer; "" for none.
std::string PrintToFilePath()
{
    // The environment variable wins over the setting, and an empty one counts as unset. Its text
    // is used as it is, while the setting is converted from Windows-1252 to UTF-8.
    if (const char* file = std::getenv("ZM_PRINT_TO_FILE"); file && *file)
        return file;
    std::string path;
    platform::ReadSettingString(platform::SettingsRoot::User, kProfileKey, "PrintToFile", path);
    return path.empty() ? std::string() : platform::Cp1252ToUtf8(path);
}

} // namespace

// What SetFont replaces. The angle is stored here because the painter does not hold it: Text turns
// the painter only for the length of one call.
struct QtFormCanvas::Saved {
    QFont font;
    int angle;
};

bool QtFormPrintJob::Print(CPrintMeView& view)
{
    QPrinter printer(QPrinter::HighResolution);
    std::string file = PrintToFilePath();
    if (!file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(file.c_str()));
    } else {
        QPrintDialog dialog(&printer);
        // Declining the dialog returns false with no message, unlike the failures below.
        bool accepted = m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
        if (!accepted)
            return false;
    }
    // A print that cannot start or finish says so; the owner chose to print.
    auto failed = [&file] {
        ShowRegistrationMessage("", file.empty() ? std::string("The registration form could not be printed.")
                                                 : FormatTextMessage("The registration form could not be written to %s.",
                                                                     file));
        return false;
    };
    // The form holds the owner's name and address: no one else reads the file.
    if (!file.empty() && platform::PrepareOwnerOnlyFile(platform::Utf8ToCp1252Escaped(file)) != platform::FileError::None)
        return failed();
    // Declared after the printer, so it is destroyed before the device it paints on.
    QPainter painter;
    if (!painter.begin(&printer))
        return failed();
    // The form's origin is the page's corner, not the printable area's.
    QPointF corner = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
    // If the printable area starts 50 dots in and 60 down, the shift is (-50, -60) and a drawing
    // at 0,0 lands on the corner of the paper.
    painter.translate(-corner);
    QtFormCanvas canvas(painter, printer.resolution(), true);
    view.OnPrint(canvas);
    // The failure handler itself returns false, so a print that cannot be finished gives its
    // message and then false.
    return painter.end() || failed();
}

QtFormCanvas::QtFormCanvas(QPainter& painter, int dotsPerInch, bool printing)
    : m_painter(painter), m_dpi(dotsPerInch), m_printing(printing)
{
}

// Defined here because destroying the vector needs the complete Saved, which the header only
// declares.
QtFormCanvas::~QtFormCanvas() = default;

int QtFormCanvas::X(int x) const
{
    // Multiplying first keeps the fraction until the end: 150 at 600 dots per inch gives 90000 /
    // 100 = 900 dots.
    return x * m_dpi / 100;
}

int QtFormCanvas::Y(int y) const
{
    // The sign flips because the device's y grows downwards: -150 at 600 dots per inch gives 900
    // dots down the page.
    return -y * m_dpi / 100;
}

void QtFormCanvas::SetFont(int pointSize, int weight, int angleTenths)
{
    m_saved.push_back({m_painter.font(), m_angle});
    QFont font = m_painter.font();
    // A size of zero or less keeps the size of the current font.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    m_painter.setFont(font);
    m_angle = angleTenths;
}

void QtFormCanvas::RestoreFont()
{
    // A call without a matching SetFont changes nothing.
    if (m_saved.empty())
        return;
    m_painter.setFont(m_saved.back().font);
    m_angle = m_saved.back().angle;
    m_saved.pop_back();
}

void QtFormCanvas::Text(int x, int y, std::string_view text, Align align)
{
    QString line = FromCp1252(text);
    m_painter.save();
    m_painter.translate(X(x), Y(y));
    // Turning after the move makes the text pivot on its own anchor point. Qt turns clockwise,
    // hence the minus: 900 tenths become -90 degrees, and the line runs up the page.
    m_painter.rotate(-m_angle / 10.0);
    int width = m_painter.fontMetrics().horizontalAdvance(line);
    int height = m_painter.fontMetrics().height();
    int left = align == Align::Centre ? -width / 2 : 0;
    m_painter.drawText(QRect(left, 0, width + 1, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line);
    m_painter.restore();
}

void QtFormCanvas::TextInRect(int left, int top, int right, int bottom, std::string_view text, bool centredWrap)
{
    // The top must be the larger y: top -100 and bottom -200 at 600 dots per inch become 600 and
    // 1200.
    QRect box(QPoint(X(left), Y(top)), QPoint(X(right), Y(bottom)));
    int flags = centredWrap ? Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap : Qt::AlignLeft | Qt::AlignTop;
    m_painter.drawText(box, flags, FromCp1252(text));
}

void QtFormCanvas::Rectangle(int left, int top, int right, int bottom)
{
    m_painter.drawRect(QRect(QPoint(X(left), Y(top)), QPoint(X(right), Y(bottom))));
}

void QtFormCanvas::Line(int x0, int y0, int x1, int y1)
{
    m_painter.drawLine(X(x0), Y(y0), X(x1), Y(y1));
}

bool QtFormCanvas::Icon(int id, int x, int y)
{
    const IconResource* icon = DialogLibrary::Program().FindIcon(id);
    if (!icon)
        return false;
    // An icon is 32 pixels of a 96-dot screen, a third of an inch on paper.
    const int size = 32 * m_dpi / 96;
    // At 600 dots per inch the size is 32 * 600 / 96 = 200 dots.
    m_painter.drawPixmap(X(x), Y(y), PlaceholderIcon(*icon, size));
    return true;
}
