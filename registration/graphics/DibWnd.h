#pragma once

#include "registration/graphics/Dib.h"

// A child window that shows one bitmap stretched to its client area. Palettes do not
// exist on the displays this runs on, so realizing one changes nothing.
class CDibWnd {
public:
    CDIB& Dib() { return m_dib; }
    const CDIB& Dib() const { return m_dib; }

    // Painting: the bitmap scaled to the client area.
    void Paint(DibCanvas& canvas, int clientWidth, int clientHeight) const { m_dib.Draw(canvas, clientWidth, clientHeight); }
    int RealizePalette(bool background) { return m_dib.Realize(background); }
    void SetBackgroundPalette(bool on) { m_dib.SetBackgroundPalette(on); }
    // The client size the parent frame takes so that the bitmap shows unscaled.
    void SizeParentFrame(int& clientWidth, int& clientHeight) const
    {
        clientWidth = m_dib.Width();
        clientHeight = m_dib.Height();
    }

private:
    CDIB m_dib;
};
