#pragma once

// Finger deltas round half away from zero, so a drag is symmetric in both directions.
inline int away(double a)
{
    if (a < 0) return int(a - 0.5);
    if (a > 0) return int(a + 0.5);
    return 0;
}
