#ifndef qorColorRGBHSV_h
#define qorColorRGBHSV_h

/**
  One colour held both as red/green/blue and as hue/saturation/value, plus an alpha stored
  as transparency (0 opaque, 255 fully transparent). Every setter recomputes the other form,
  so both always describe the same colour; hue/saturation/value setters leave the alpha alone.
  Ranges: channels, saturation, value and alpha 0..255; hue 0..360 (360 means the same as 0).
  The fields are public because colour entry fields write them directly and then call
  UpdateRGB or UpdateHSV.
*/
class qorColorRGBHSV
{
public:
  /** Black, opaque. */
  qorColorRGBHSV() = default;
  qorColorRGBHSV(int r, int g, int b, int alpha = -1);
  /** Red, green, blue and opacity in 0..1. */
  explicit qorColorRGBHSV(const double rgba[4]);

  /** Clamps the channels into 0..255; an alpha of -1 keeps the stored alpha. */
  void SetRGB(int r, int g, int b, int alpha = -1);
  /** Components in 0..1, truncated to 0..255; `a` is an opacity (1 opaque), -1 keeps the alpha. */
  void SetRGBA(double r, double g, double b, double a = -1);
  /** Components in 0..1; `a` is the opacity (1 opaque). */
  void GetRGBA(double &r, double &g, double &b, double &a) const;
  /** Wraps the hue into 0..360, clamps saturation and value into 0..255. */
  void SetHSV(int h, int s, int v);

  /** Recomputes red, green, blue from the stored hue, saturation, value. */
  void UpdateRGB();
  /** Recomputes hue, saturation, value from the stored red, green, blue. */
  void UpdateHSV();

  /** Linear blend of the channels and the alpha; t = 0 gives c1, t = 1 gives c2. */
  static qorColorRGBHSV InterpolateRGB(const qorColorRGBHSV &c1,
                                       const qorColorRGBHSV &c2,
                                       double t);
  /** Blend of hue (along the shorter arc), saturation, value and alpha. */
  static qorColorRGBHSV InterpolateHSV(const qorColorRGBHSV &c1,
                                       const qorColorRGBHSV &c2,
                                       double t);

  int m_Red = 0;
  int m_Green = 0;
  int m_Blue = 0;
  int m_Hue = 0;
  int m_Saturation = 0;
  int m_Value = 0;
  int m_Alpha = 0;
};

/** Hue 0..360, saturation and value 0..255 to channels 0..255. */
void qorHSVToRGB(int h, int s, int v, int &r, int &g, int &b);
/** Channels 0..255 to hue 0..359, saturation and value 0..255. */
void qorRGBToHSV(int r, int g, int b, int &h, int &s, int &v);
/** Hue 0..360, saturation and lightness 0..255 to channels 0..255. */
void qorHSLToRGB(int h, int s, int l, int &r, int &g, int &b);
/** Channels 0..255 to hue 0..359, saturation and lightness 0..255. */
void qorRGBToHSL(int r, int g, int b, int &h, int &s, int &l);
/** The colour as it shows over the 8x8-pixel transparency checkerboard at pixel (x, y). */
qorColorRGBHSV qorBlendOnChecker(const qorColorRGBHSV &colour, int x, int y);

#endif
