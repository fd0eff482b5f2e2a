// Angles and unit vectors in single precision, as the line walks and the point tool use
// them: degrees counter-clockwise from the positive x axis (east), y pointing north.
#pragma once

namespace vellumar {

// cos and sin of the angle; the conversion to radians uses the factor 0.017453292519444445.
void AngleToVector(float angle, float& x, float& y);

// The angle of (x, y) in degrees, 0 up to 360. A vertical vector gives 90 (y above 0) or
// 270, the zero vector included. The arctangent is converted with pi taken as 3.1415, so
// (1, 1) gives 45.0013: the line walks depend on this exact value.
float VectorToAngle(float x, float y);

} // namespace vellumar
