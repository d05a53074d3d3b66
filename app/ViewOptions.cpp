// The view's options: wrapping and zoom steps, read from and written to the settings.
#include "app/ViewOptions.h"

#include <algorithm>
#include <cstdlib>

#include "app/SettingsStore.h"

int CViewOptions::ZoomedIn() const {
    for (int step : kZoomSteps)
        if (step > nZoom) return step;
    return nZoom;
}

int CViewOptions::ZoomedOut() const {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < nZoom) return *it;
    return nZoom;
}

void CViewOptions::Read(CSettingsStore& store) {
    bWrapSystems = store.GetProfileInt("View", "WrapSystems", 1) != 0;
    const int zoom = store.GetProfileInt("View", "Zoom", kActualSize);
    // Settings edited by hand or left by another version snap to the nearest step.
    nZoom = *std::min_element(kZoomSteps.begin(), kZoomSteps.end(), [zoom](int a, int b) {
        return std::llabs(static_cast<long long>(a) - zoom) <
               std::llabs(static_cast<long long>(b) - zoom);
    });
}

void CViewOptions::Write(CSettingsStore& store) const {
    store.WriteProfileInt("View", "WrapSystems", bWrapSystems ? 1 : 0);
    store.WriteProfileInt("View", "Zoom", nZoom);
}
