#include "vtkQORAdaptiveVolumeMapper.h"

#include <vtkMatrix4x4.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace
{
/** A corner of the block grid in image-window pixels; `Front` is false behind the eye. */
struct AdaptiveSamplingVertex
{
  double X, Y;
  bool Front;
};

/**
  Sets to `value` every pixel of a `width` x `height` mask whose centre lies inside the convex
  polygon `corners` (a hair wider, so that pixels on shared edges are never lost).
*/
void AdaptiveSamplingFill(const AdaptiveSamplingVertex *const *corners,
                          int count,
                          int width,
                          int height,
                          unsigned char value,
                          unsigned char *mask)
{
  const double margin = 0.01;
  double ymin = corners[0]->Y, ymax = corners[0]->Y;
  for (int i = 1; i < count; ++i)
  {
    ymin = std::min(ymin, corners[i]->Y);
    ymax = std::max(ymax, corners[i]->Y);
  }
  const int r0 = std::max(0, static_cast<int>(std::ceil(ymin - margin)));
  const int r1 = std::min(height - 1, static_cast<int>(std::floor(ymax + margin)));
  for (int r = r0; r <= r1; ++r)
  {
    double xl = 1e300, xr = -1e300;
    for (int i = 0; i < count; ++i)
    {
      const AdaptiveSamplingVertex &p = *corners[i];
      const AdaptiveSamplingVertex &q = *corners[(i + 1) % count];
      const double lo = std::min(p.Y, q.Y) - margin, hi = std::max(p.Y, q.Y) + margin;
      if (r < lo || r > hi)
      {
        continue;
      }
      double x0 = p.X, x1 = q.X;
      if (q.Y != p.Y)
      {
        const double t = std::min(std::max((r - p.Y) / (q.Y - p.Y), 0.0), 1.0);
        x0 = x1 = p.X + t * (q.X - p.X);
      }
      xl = std::min(xl, std::min(x0, x1));
      xr = std::max(xr, std::max(x0, x1));
    }
    const int c0 = std::max(0, static_cast<int>(std::ceil(xl - margin)));
    const int c1 = std::min(width - 1, static_cast<int>(std::floor(xr + margin)));
    if (c0 <= c1)
    {
      std::fill(mask + static_cast<size_t>(r) * width + c0,
                mask + static_cast<size_t>(r) * width + c1 + 1,
                value);
    }
  }
}

/**
  The 15 pixels visited behind each grid point (dx, dy), the distance s to the four neighbours
  they are interpolated from and whether those lie on the axes or the diagonals. Every
  neighbour has been sampled by the time its pixel is visited: the pixels two or more cells
  back in the grid row above and left of (c, r) read their axis neighbours, because some of
  their diagonal ones are only sampled at the next grid point.
*/
struct AdaptiveSamplingStep
{
  int Dx, Dy, Distance;
  bool Axis;
};
const AdaptiveSamplingStep AdaptiveSamplingPattern[15] = {
  { -2, -2, 2, false }, { -2, -4, 2, true },  { -4, -2, 2, true },  { -3, -3, 1, false },
  { -3, -5, 1, false }, { -5, -3, 1, false }, { -5, -5, 1, false }, { -3, -4, 1, true },
  { -4, -3, 1, true },  { -4, -5, 1, true },  { -5, -4, 1, true },  { -3, -6, 1, true },
  { -6, -3, 1, true },  { -5, -6, 1, true },  { -6, -5, 1, true }
};
} // namespace

void vtkQORAdaptiveVolumeMapper::RenderBlockMask()
{
  const int width = this->ImageSize[0], height = this->ImageSize[1];
  const size_t pixels = static_cast<size_t>(width) * height;
  if (this->SameView && this->TransferFunctionUnchanged && this->Mask.size() == pixels)
  {
    return;
  }
  this->Mask.assign(pixels, Uncovered);
  const unsigned char covered = 255;

  // Corners of the block grid projected into the image window: coordinates 8k of each axis,
  // the end value past the last point.
  int corners[3];
  std::vector<double> grid[3];
  for (int a = 0; a < 3; ++a)
  {
    corners[a] = this->BlockCounts[a] + 1;
    for (int k = 0; k < corners[a]; ++k)
    {
      const int i = std::min(8 * k, this->Dimensions[a]);
      grid[a].push_back(this->Coordinates[a][i]);
    }
  }
  const double(*m)[4] = this->VolumeToScreen->Element;
  const double sx = this->ViewportSize[0] * 0.5, sy = this->ViewportSize[1] * 0.5;
  std::vector<AdaptiveSamplingVertex> vertices(static_cast<size_t>(corners[0]) * corners[1] *
                                               corners[2]);
  size_t n = 0;
  for (int k = 0; k < corners[2]; ++k)
  {
    for (int j = 0; j < corners[1]; ++j)
    {
      for (int i = 0; i < corners[0]; ++i, ++n)
      {
        const double p[3] = { grid[0][i], grid[1][j], grid[2][k] };
        double h[4];
        for (int r = 0; r < 4; ++r)
        {
          h[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3];
        }
        AdaptiveSamplingVertex &v = vertices[n];
        v.Front = h[3] > 1e-6;
        const double w = v.Front ? h[3] : 1.0;
        // Pixel x has its centre at normalised x (2x + 1)/W - 1.
        v.X = (h[0] / w + 1.0) * sx - 0.5 - this->ImageWindow[0];
        v.Y = (h[1] / w + 1.0) * sy - 0.5 - this->ImageWindow[2];
      }
    }
  }
  auto vertex = [&](int i, int j, int k) -> const AdaptiveSamplingVertex *
  { return &vertices[(static_cast<size_t>(k) * corners[1] + j) * corners[0] + i]; };

  // Only the faces between a visible block and an invisible one (or the outside) can bound
  // the projection of the visible blocks.
  const int lowest = this->LowestVisibleValue;
  auto visible = [&](int bx, int by, int bz)
  {
    if (bx < 0 || by < 0 || bz < 0 || bx >= this->BlockCounts[0] || by >= this->BlockCounts[1] ||
        bz >= this->BlockCounts[2])
    {
      return false;
    }
    return this->BlockMax[bx * this->BlockStrides[0] + by * this->BlockStrides[1] +
                          bz * this->BlockStrides[2]] >= lowest;
  };
  for (int bz = 0; bz < this->BlockCounts[2]; ++bz)
  {
    for (int by = 0; by < this->BlockCounts[1]; ++by)
    {
      for (int bx = 0; bx < this->BlockCounts[0]; ++bx)
      {
        if (!visible(bx, by, bz))
        {
          continue;
        }
        for (int face = 0; face < 6; ++face)
        {
          const int axis = face >> 1, side = face & 1;
          int b[3] = { bx, by, bz };
          b[axis] += side ? 1 : -1;
          if (visible(b[0], b[1], b[2]))
          {
            continue;
          }
          // The face's four corners in order around it.
          const AdaptiveSamplingVertex *quad[4];
          const int u = (axis + 1) % 3, v = (axis + 2) % 3;
          const int du[4] = { 0, 1, 1, 0 }, dv[4] = { 0, 0, 1, 1 };
          for (int c = 0; c < 4; ++c)
          {
            int g[3];
            g[axis] = (axis == 0 ? bx : axis == 1 ? by : bz) + side;
            g[u] = (u == 0 ? bx : u == 1 ? by : bz) + du[c];
            g[v] = (v == 0 ? bx : v == 1 ? by : bz) + dv[c];
            quad[c] = vertex(g[0], g[1], g[2]);
            if (!quad[c]->Front)
            {
              // Part of the volume lies behind the eye: keep every pixel.
              std::fill(this->Mask.begin(), this->Mask.end(), covered);
              return;
            }
          }
          AdaptiveSamplingFill(quad, 4, width, height, covered, this->Mask.data());
        }
      }
    }
  }
}

void vtkQORAdaptiveVolumeMapper::RenderTile(const Band &band)
{
  // IsDataValid took the type.
  ScalarTypes::Dispatch(this->ScalarType,
                        [&](auto *type)
                        {
                          using T = std::remove_pointer_t<decltype(type)>;
                          this->RenderTileOfType<T>(band);
                        });
}

template<class T>
void vtkQORAdaptiveVolumeMapper::RenderTileOfType(const Band &band)
{
  const T *scalars = static_cast<const T *>(this->Scalars);
  const int width = band.X1 - band.X0 + 1;
  const int height = band.Y1 - band.Y0 + 1;
  const int stride = this->ImageSize[0];
  const int threshold = this->Incremental ? 1 : (this->LowResolution ? 24 : 6);
  const bool depthChanges = this->Incremental && this->OtherProps;
  int rays = 0, interpolated = 0;

  auto index = [&](int x, int y)
  { return static_cast<size_t>(band.Y0 + y) * stride + band.X0 + x; };
  auto eligible = [&](size_t i)
  {
    if (this->Mask[i] == Uncovered)
    {
      return false;
    }
    return !this->Incremental || (depthChanges && this->Depth[i] != this->PreviousDepth[i]);
  };
  auto cast = [&](int x, int y, size_t i)
  {
    const double depth = this->OtherProps ? 2.0 * this->Depth[i] - 1.0 : 1.0;
    this->CastRay(this->ImageWindow[0] + band.X0 + x,
                  this->ImageWindow[2] + band.Y0 + y,
                  depth,
                  &this->Image[4 * i],
                  scalars);
    ++rays;
  };

  for (int r = 0; r < height + 8; r += 4)
  {
    for (int c = 0; c < width + 8; c += 4)
    {
      if (c < width && r < height)
      {
        const size_t i = index(c, r);
        if (eligible(i))
        {
          cast(c, r, i);
        }
      }
      if (c == 0 || r == 0)
      {
        continue;
      }
      for (const AdaptiveSamplingStep &step : AdaptiveSamplingPattern)
      {
        const int px = c + step.Dx, py = r + step.Dy;
        if (px < 0 || py < 0 || px >= width || py >= height)
        {
          continue;
        }
        const size_t i = index(px, py);
        if (!eligible(i))
        {
          continue;
        }
        const int s = step.Distance;
        if (!(px > 0 && py > 0 && px + s < width && py + s < height))
        {
          cast(px, py, i);
          continue;
        }
        const unsigned char *neighbours[4];
        if (step.Axis)
        {
          neighbours[0] = &this->Image[4 * index(px - s, py)];
          neighbours[1] = &this->Image[4 * index(px + s, py)];
          neighbours[2] = &this->Image[4 * index(px, py - s)];
          neighbours[3] = &this->Image[4 * index(px, py + s)];
        }
        else
        {
          neighbours[0] = &this->Image[4 * index(px - s, py - s)];
          neighbours[1] = &this->Image[4 * index(px + s, py - s)];
          neighbours[2] = &this->Image[4 * index(px - s, py + s)];
          neighbours[3] = &this->Image[4 * index(px + s, py + s)];
        }
        unsigned char *pixel = &this->Image[4 * i];
        bool agree = true;
        for (int channel = 0; channel < 4; ++channel)
        {
          const int average = (neighbours[0][channel] + neighbours[1][channel] +
                               neighbours[2][channel] + neighbours[3][channel]) >>
                              2;
          pixel[channel] = static_cast<unsigned char>(average);
          for (const unsigned char *n : neighbours)
          {
            agree = agree && std::abs(n[channel] - average) <= threshold;
          }
        }
        if (agree)
        {
          ++interpolated;
        }
        else
        {
          cast(px, py, i);
        }
      }
    }
  }
  this->RaysCast += rays;
  this->PixelsInterpolated += interpolated;
}
