#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class RegWind;
class WindowBackend;

// The wizard window's top-level widget: made with the widgets of every page, sized to
// the window's script rectangle, centred on the screen, kept above other windows when
// the script asks for it, with its own task-bar entry. The close box goes to the model
// (RegWind::OnClose), which decides whether the program ends.
class QtWizardWindow : public QObject {
public:
    QtWizardWindow(RegWind& window, WindowBackend& backend);
    ~QtWizardWindow() override;

    QWidget* Widget() const { return m_widget; }
    // Shows and activates the window unless the script made it hidden.
    void Show();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RegWind& m_window;
    QPointer<QWidget> m_widget;
};
