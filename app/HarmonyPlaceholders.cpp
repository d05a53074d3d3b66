// Harmony placeholders.
#include "app/HarmonyPlaceholders.h"

bool CHarmonyPlaceholder::HitTest(CPoint point, CPoint measureOrigin) const {
    // With origin (100, 50) and m_Loc (4, 6) the corners are (104, 56) and (112, 64).
    const CRect square{measureOrigin.x + m_Loc.x, measureOrigin.y + m_Loc.y,
                       measureOrigin.x + m_Loc.x + 8, measureOrigin.y + m_Loc.y + 8};
    return square.Contains(point);
}
