#pragma once

// What a message dialog asks of the control scene: whether its panel picture and its
// back button are showing, to hide them while the dialog is up and bring back what
// was showing, and to leave help mode.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual bool IsPanelShown() const = 0;
    virtual void SetPanelShown(bool shown) = 0;
    virtual bool IsBackButtonShown() const = 0;
    virtual void SetBackButtonShown(bool shown) = 0;
    virtual void HelpModeOff() = 0;
};
