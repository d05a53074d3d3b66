// CViewOptions: how the student likes the notation view: the measures wrapped into systems
// or on one line, and the zoom. Kept in the settings ("View" section).
#pragma once
#include <array>

class CSettingsStore;

struct CViewOptions {
    // The zoom steps in percent that Zoom In and Zoom Out walk through.
    static constexpr std::array<int, 13> kZoomSteps = {50,  67,  75,  90,  100, 110, 125,
                                                       150, 175, 200, 250, 300, 400};
    static constexpr int kActualSize = 100;

    bool bWrapSystems = true;
    int nZoom = kActualSize;  // percent, one of the steps

    // The next step above and below the current zoom (the same at either end).
    int ZoomedIn() const;
    int ZoomedOut() const;
    bool CanZoomIn() const { return ZoomedIn() != nZoom; }
    bool CanZoomOut() const { return ZoomedOut() != nZoom; }
    // The zoom as a factor.
    double Scale() const { return nZoom / 100.0; }

    // Reads the "View" keys; a zoom that is no step becomes the nearest step.
    void Read(CSettingsStore& store);
    void Write(CSettingsStore& store) const;
};
