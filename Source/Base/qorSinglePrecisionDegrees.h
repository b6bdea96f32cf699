#ifndef qorSinglePrecisionDegrees_h
#define qorSinglePrecisionDegrees_h

/**
  Radians to degrees with 180 / pi as single precision holds it: the angles shown, stored and
  turned by the framework have always been scaled by it, so they keep the digits older
  documents and measures show.
*/
constexpr double qorSinglePrecisionDegrees = 57.295780181884766;

#endif
