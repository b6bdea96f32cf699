#!/usr/bin/env python3
"""Writes the head marker's model, Source/vtkQOR/Data/3dHead.vtk, as a legacy VTK poly-data file.

The head is an ellipsoid with a nose and two ears, in patient directions: +x left, -y
anterior (the nose), +z superior. Run it again to rebuild the checked-in file; the output
depends on nothing but this script.
"""
import math
import os

RINGS = 24
SEGMENTS = 40


def normalized(v):
    n = math.sqrt(sum(c * c for c in v))
    return [c / n for c in v]


def bump(d, centre, height, width):
    cosine = max(-1.0, min(1.0, sum(a * b for a, b in zip(d, normalized(centre)))))
    angle = math.acos(cosine)
    return height * math.exp(-((angle / width) ** 2))


def radius(d):
    r = 1.0 / math.sqrt((d[0] / 0.75) ** 2 + (d[1] / 0.9) ** 2 + (d[2] / 1.0) ** 2)
    r += bump(d, (0, -1, -0.15), 0.25, 0.18)
    r += bump(d, (1, 0.05, 0), 0.12, 0.15)
    r += bump(d, (-1, 0.05, 0), 0.12, 0.15)
    return r


def point(theta, phi):
    d = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta))
    r = radius(d)
    return [r * c for c in d]


def main():
    points = [point(0, 0)]
    for i in range(1, RINGS):
        theta = math.pi * i / RINGS
        for j in range(SEGMENTS):
            points.append(point(theta, 2 * math.pi * j / SEGMENTS))
    points.append(point(math.pi, 0))
    bottom = len(points) - 1

    def ring(i, j):
        return 1 + (i - 1) * SEGMENTS + j % SEGMENTS

    triangles = []
    for j in range(SEGMENTS):
        triangles.append((0, ring(1, j), ring(1, j + 1)))
    for i in range(1, RINGS - 1):
        for j in range(SEGMENTS):
            a, b = ring(i, j), ring(i, j + 1)
            c, d = ring(i + 1, j), ring(i + 1, j + 1)
            triangles.append((a, c, d))
            triangles.append((a, d, b))
    for j in range(SEGMENTS):
        triangles.append((bottom, ring(RINGS - 1, j + 1), ring(RINGS - 1, j)))

    normals = [[0.0, 0.0, 0.0] for _ in points]
    for t in triangles:
        p0, p1, p2 = (points[k] for k in t)
        u = [p1[k] - p0[k] for k in range(3)]
        v = [p2[k] - p0[k] for k in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        for k in t:
            for c in range(3):
                normals[k][c] += n[c]
    normals = [normalized(n) for n in normals]

    def fmt(values):
        return " ".join("%.5g" % (0.0 if abs(x) < 5e-6 else x) for x in values)

    lines = ["# vtk DataFile Version 4.2", "Head marker model", "ASCII", "DATASET POLYDATA",
             "POINTS %d float" % len(points)]
    lines += [fmt(p) for p in points]
    lines.append("POLYGONS %d %d" % (len(triangles), 4 * len(triangles)))
    lines += ["3 %d %d %d" % t for t in triangles]
    lines.append("POINT_DATA %d" % len(points))
    lines.append("NORMALS Normals float")
    lines += [fmt(n) for n in normals]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "Source",
                          "vtkQOR", "Data", "3dHead.vtk")
    with open(os.path.normpath(target), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
