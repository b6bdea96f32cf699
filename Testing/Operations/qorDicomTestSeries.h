#ifndef qorDicomTestSeries_h
#define qorDicomTestSeries_h

#include "qorDicomSeriesWriter.h"

#include <functional>
#include <string>

/** The value the test series hold at sample (i, j) of slice k in time frame t. */
inline float qorDicomTestValue(int i, int j, int k, int t)
{
  return static_cast<float>(i + 10 * j + 100 * k + 1000 * t - 600);
}

/** Settings of a small test series: 8 x 6 samples, 5 slices 2 mm apart, 16-bit signed. */
inline void qorDicomTestSettings(qorDicomSeriesWriter &writer)
{
  qorDicomSeriesWriter::Settings &s = writer.GetSettings();
  s.Columns = 8;
  s.Rows = 6;
  s.Slices = 5;
  s.PixelSpacing[0] = s.PixelSpacing[1] = 0.5;
  s.SliceSpacing = 2.0;
  s.FirstCenter[0] = 10;
  s.FirstCenter[1] = 20;
  s.FirstCenter[2] = -30;
  s.Threads = 2;
}

/** Writes the writer's series with values from `value` (default: qorDicomTestValue). */
inline bool qorWriteTestSeries(qorDicomSeriesWriter &writer,
                               const std::string &folder,
                               std::function<float(int, int, int, int)> value = qorDicomTestValue)
{
  const qorDicomSeriesWriter::Settings &s = writer.GetSettings();
  return writer.Write(folder,
                      [&s, &value](int k, int t, float *values)
                      {
                        for (int j = 0; j < s.Rows; ++j)
                        {
                          for (int i = 0; i < s.Columns; ++i)
                          {
                            values[j * s.Columns + i] = value(i, j, k, t);
                          }
                        }
                      });
}

#endif
