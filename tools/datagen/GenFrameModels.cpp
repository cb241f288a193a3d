// Writes the Frame scene's six wire-frame models as OBJ text in the subset the scene reads:
// "v", "vt", "o" and "f" lines. Objects named "..._edges" hold the skeleton (two-point faces
// and polygons), the others textured triangles and quads.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/datagen/lib/DdsWriter.h"
#include "tools/datagen/lib/GeneratorMain.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct P3 {
    double x, y, z;
};

P3 operator+(P3 a, P3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator-(P3 a, P3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator*(P3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
P3 Unit(P3 a)
{
    return a * (1.0 / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z));
}

// Point on the horizontal circle of radius r at angle a and height y.
P3 Around(double r, double a, double y)
{
    return {r * std::cos(a), y, r * std::sin(a)};
}

// Small deterministic hash in [0, 1) for patterns that should look irregular but never change.
double Hash(int a, int b)
{
    uint32_t h = static_cast<uint32_t>(a) * 2654435761u ^ (static_cast<uint32_t>(b) + 0x9E3779B9u) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

class ObjWriter {
public:
    // A point written once is shared by every face that names it.
    int Vertex(P3 p)
    {
        const std::array<long long, 3> key = {std::llround(p.x * 1e5), std::llround(p.y * 1e5),
                                              std::llround(p.z * 1e5)};
        const auto found = vertexIndex.find(key);
        if (found != vertexIndex.end())
            return found->second;
        Line("v %.5f %.5f %.5f", key[0] / 1e5, key[1] / 1e5, key[2] / 1e5);
        return vertexIndex[key] = ++vertexCount;
    }

    int TexCoord(double u, double v)
    {
        Line("vt %.4f %.4f", u, v);
        return ++texCoordCount;
    }

    void Object(const std::string& name) { Line("o %s", name.c_str()); }

    void Edge(P3 a, P3 b)
    {
        const int ia = Vertex(a), ib = Vertex(b);
        Line("f %d %d", ia, ib);
    }

    // Closed outline of three or four points in an "_edges" object.
    void Outline(const std::vector<P3>& points)
    {
        std::string line = "f";
        for (const P3& p : points)
            line += " " + std::to_string(Vertex(p));
        Line("%s", line.c_str());
    }

    // Textured triangle or quad: points with their texture coordinates (u, v).
    void Face(const std::vector<P3>& points, const std::vector<std::array<double, 2>>& uv)
    {
        std::vector<int> v, t;
        for (size_t i = 0; i < points.size(); ++i) {
            v.push_back(Vertex(points[i]));
            t.push_back(TexCoord(uv[i][0], uv[i][1]));
        }
        std::string line = "f";
        for (size_t i = 0; i < v.size(); ++i)
            line += " " + std::to_string(v[i]) + "/" + std::to_string(t[i]);
        Line("%s", line.c_str());
    }

    void Save(const std::string& path) const
    {
        datagen::MakeParentFolders(path);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
            throw std::runtime_error("cannot write " + path);
    }

private:
    template <typename... Args>
    void Line(const char* format, Args... args)
    {
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, format, args...);
        text += buffer;
        text += '\n';
    }

    std::string text = "# ZORVEX frame model\n";
    std::map<std::array<long long, 3>, int> vertexIndex;
    int vertexCount = 0;
    int texCoordCount = 0;
};

const std::vector<std::array<double, 2>> quadUv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A ring of tube radius 2.2 around the vertical axis at distance 6: the camera rides its centre
// line. A lattice of rings, longitudinal lines and helical braces, with dark panels on spiral
// bands over four fifths of the cells, so that the panels and the lattice draw the picture rather
// than the white behind them.
ObjWriter Tube()
{
    const int around = 40, section = 10;
    const double major = 6.0, minor = 2.2;
    const auto at = [&](int i, int j) {
        const double phi = 2 * Pi * i / around, theta = 2 * Pi * j / section;
        const P3 radial{std::cos(phi), 0, std::sin(phi)};
        return P3{0, 0, 0} + radial * (major + minor * std::cos(theta)) + P3{0, minor * std::sin(theta), 0};
    };
    ObjWriter obj;
    obj.Object("Lattice_edges");
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < section; ++j) {
            obj.Edge(at(i, j), at(i, j + 1));
            obj.Edge(at(i, j), at(i + 1, j));
            obj.Edge(at(i, j), at(i + 1, j + 1));
        }
    obj.Object("Panels");
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < section; ++j)
            if ((i + j) % 5 != 0)
                obj.Face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, quadUv);
    return obj;
}

// A coffered ceiling at height 2 seen from below: a square grid, a shallow pyramid over every
// cell (faced on a checkerboard) and pendant lines of varying length hanging from the nodes.
ObjWriter CeilLines()
{
    const double spacing = 1.5, height = 2.0, apex = 0.7, reach = 16.0;
    const int n = int(reach / spacing);
    const auto node = [&](int a, int b) { return P3{a * spacing, height, b * spacing}; };
    const auto inside = [&](int a, int b) { return std::hypot(a * spacing, b * spacing) <= reach; };
    ObjWriter obj;
    obj.Object("Grid_edges");
    for (int a = -n; a <= n; ++a)
        for (int b = -n; b <= n; ++b) {
            if (!inside(a, b))
                continue;
            if (inside(a + 1, b))
                obj.Edge(node(a, b), node(a + 1, b));
            if (inside(a, b + 1))
                obj.Edge(node(a, b), node(a, b + 1));
        }
    obj.Object("Coffers_edges");
    std::vector<std::array<P3, 5>> faced;
    for (int a = -n; a < n; ++a)
        for (int b = -n; b < n; ++b) {
            if (!inside(a, b) || !inside(a + 1, b) || !inside(a, b + 1) || !inside(a + 1, b + 1))
                continue;
            const P3 top = node(a, b) + P3{spacing / 2, apex, spacing / 2};
            const std::array<P3, 5> cell = {node(a, b), node(a + 1, b), node(a + 1, b + 1), node(a, b + 1), top};
            for (int k = 0; k < 4; ++k)
                obj.Edge(cell[k], top);
            if ((a + b) % 2 == 0)
                faced.push_back(cell);
        }
    obj.Object("Pendants_edges");
    for (int a = -n; a <= n; ++a)
        for (int b = -n; b <= n; ++b) {
            if (!inside(a, b) || Hash(a, b) < 0.6)
                continue;
            const double length = 0.6 + 2.2 * Hash(b, a);
            const P3 top = node(a, b), bottom = top - P3{0, length, 0};
            obj.Edge(top, bottom);
            const double s = 0.45;
            obj.Outline({bottom + P3{s, 0, 0}, bottom + P3{0, 0, s}, bottom - P3{s, 0, 0}, bottom - P3{0, 0, s}});
        }
    obj.Object("CofferFaces");
    for (const auto& cell : faced)
        for (int k = 0; k < 4; ++k)
            obj.Face({cell[k], cell[(k + 1) % 4], cell[4]}, {{0, 0}, {1, 0}, {0.5, 1}});
    return obj;
}

// Three rings of slimmer clad towers around the main one: the camera looks past the origin at
// x = 2, so without them half its picture is bare background. They turn with the world and keep
// more than a unit from the camera's path (height 6, between 6.3 and 10.2 from the axis).
void SatelliteTowers(ObjWriter& obj)
{
    struct Satellite {
        double angle, radius, height, half;
    };
    std::vector<Satellite> satellites;
    for (int k = 0; k < 8; ++k)  // the inner ring, up to nearly the main tower's height
        satellites.push_back({(k + 0.3 * Hash(k, 11)) * 2 * Pi / 8, 3.4 + 1.1 * Hash(k, 12), 5.0 + 4.0 * Hash(k, 13),
                              0.5 + 0.2 * Hash(k, 14)});
    for (int k = 0; k < 6; ++k)  // a ring of low ones that pass under the camera
        satellites.push_back({(k + 0.5) * 2 * Pi / 6, 5.6, 2.5 + Hash(k, 15), 0.45});
    for (int k = 0; k < 12; ++k)  // a far ring beyond the camera's path, the skyline behind
        satellites.push_back({(k + 0.4 * Hash(k, 16)) * 2 * Pi / 12, 13.0 + 2.0 * Hash(k, 17), 6.0 + 4.0 * Hash(k, 18),
                              0.7 + 0.3 * Hash(k, 19)});
    const double step = 1.0, twist = -15.0 * Pi / 180.0;
    std::vector<std::vector<std::array<P3, 4>>> rings;
    for (const Satellite& s : satellites) {
        const P3 foot = Around(s.radius, s.angle, 0.0);
        const int levels = int(s.height / step);
        std::vector<std::array<P3, 4>> ring(levels + 1);
        for (int level = 0; level <= levels; ++level) {
            const double half = s.half * (1.0 - 0.3 * level / levels);
            for (int k = 0; k < 4; ++k)
                ring[level][k] = foot +
                                 Around(half * std::sqrt(2.0), s.angle + level * twist + k * Pi / 2, level * step);
        }
        rings.push_back(ring);
    }
    obj.Object("Satellites_edges");
    for (const auto& ring : rings) {
        for (const auto& level : ring)
            obj.Outline({level[0], level[1], level[2], level[3]});
        for (size_t level = 0; level + 1 < ring.size(); ++level)
            for (int k = 0; k < 4; ++k) {
                obj.Edge(ring[level][k], ring[level + 1][k]);
                obj.Edge(ring[level][k], ring[level + 1][(k + 1) % 4]);
            }
    }
    // Clad on three of every four panels, so the face colour carries the rings and the truss
    // shows through the gaps.
    obj.Object("SatelliteCladding");
    for (size_t t = 0; t < rings.size(); ++t)
        for (size_t level = 0; level + 1 < rings[t].size(); ++level)
            for (int k = 0; k < 4; ++k)
                if ((level + k + t) % 4 != 0) {
                    const auto& r = rings[t];
                    obj.Face({r[level][k], r[level][(k + 1) % 4], r[level + 1][(k + 1) % 4], r[level + 1][k]}, quadUv);
                }
}

// A twisted, tapering truss tower 8 high on the origin, with an outer helix tied to it,
// floor plates every two units, cladding panels on a diagonal pattern and a spire, among rings
// of satellite towers.
ObjWriter Tower()
{
    const int levels = 16;
    const double step = 0.5, twist = 7.0 * Pi / 180.0;
    const auto corner = [&](int level, int k) {
        const double h = level * step;
        const double half = 1.25 - 0.55 * h / 8.0;
        return Around(half * std::sqrt(2.0), level * twist + k * Pi / 2 + Pi / 4, h);
    };
    ObjWriter obj;
    obj.Object("Truss_edges");
    for (int level = 0; level <= levels; ++level)
        obj.Outline({corner(level, 0), corner(level, 1), corner(level, 2), corner(level, 3)});
    for (int level = 0; level < levels; ++level)
        for (int k = 0; k < 4; ++k) {
            obj.Edge(corner(level, k), corner(level + 1, k));
            obj.Edge(corner(level, k), corner(level + 1, (k + 1) % 4));
            obj.Edge(corner(level, (k + 1) % 4), corner(level + 1, k));
        }
    obj.Object("Helix_edges");
    const int helixSteps = 3 * 36;
    const auto helix = [&](int i) {
        const double h = 0.25 + 7.5 * i / helixSteps;
        return Around(2.3 - 0.55 * h / 8.0, 2 * Pi * i / 36.0, h);
    };
    for (int i = 0; i < helixSteps; ++i) {
        obj.Edge(helix(i), helix(i + 1));
        if (i % 6 == 0) {
            // Tie the helix to the nearest corner of the level below it.
            const P3 p = helix(i);
            const int level = std::min(levels, int(p.y / step));
            int nearest = 0;
            double best = 1e9;
            for (int k = 0; k < 4; ++k) {
                const P3 d = corner(level, k) - p;
                const double distance = d.x * d.x + d.y * d.y + d.z * d.z;
                if (distance < best) {
                    best = distance;
                    nearest = k;
                }
            }
            obj.Edge(p, corner(level, nearest));
        }
    }
    obj.Object("Spire_edges");
    const P3 tip{0, 9.6, 0};
    for (int k = 0; k < 4; ++k)
        obj.Edge(corner(levels, k), tip);
    obj.Object("Floors");
    for (int level = 0; level <= levels; level += 4)
        obj.Face({corner(level, 0), corner(level, 1), corner(level, 2), corner(level, 3)}, quadUv);
    obj.Object("Cladding");
    for (int level = 0; level < levels; ++level)
        for (int k = 0; k < 4; ++k)
            if ((level + k) % 3 == 0)
                obj.Face({corner(level, k), corner(level, (k + 1) % 4), corner(level + 1, (k + 1) % 4),
                          corner(level + 1, k)},
                         quadUv);
    SatelliteTowers(obj);
    return obj;
}

// A field of needles on a sunflower spiral, tallest in the middle (about 10), over a ground web
// of rings and spokes. Each needle is a slim three-sided spike with a waist.
ObjWriter Needles()
{
    const int count = 34;
    const double golden = Pi * (3.0 - std::sqrt(5.0));
    ObjWriter obj;
    std::vector<std::array<P3, 7>> spikes;
    obj.Object("Needles_edges");
    for (int k = 1; k <= count; ++k) {
        const double r = std::sqrt(double(k));
        const double a = k * golden;
        const double height = 10.2 - 0.85 * r + 0.6 * std::sin(k * 1.7);
        const P3 foot = Around(r, a, 0.0);
        const P3 tip = foot + P3{0, height, 0};
        std::array<P3, 7> s;
        for (int i = 0; i < 3; ++i) {
            s[i] = foot + Around(0.35, a + i * 2 * Pi / 3, 0.0);
            s[3 + i] = foot + Around(0.2, a + i * 2 * Pi / 3 + Pi / 3, 0.35 * height);
        }
        s[6] = tip;
        obj.Outline({s[0], s[1], s[2]});
        obj.Outline({s[3], s[4], s[5]});
        for (int i = 0; i < 3; ++i) {
            obj.Edge(s[i], s[3 + i]);
            obj.Edge(s[(i + 1) % 3], s[3 + i]);
            obj.Edge(s[3 + i], tip);
        }
        spikes.push_back(s);
    }
    obj.Object("Ground_edges");
    const int segments = 64;
    for (const double radius : {2.0, 4.0, 6.0, 7.5})
        for (int i = 0; i < segments; ++i)
            obj.Edge(Around(radius, 2 * Pi * i / segments, 0), Around(radius, 2 * Pi * (i + 1) / segments, 0));
    for (int i = 0; i < segments; i += 4) {
        const double a = 2 * Pi * i / segments;
        obj.Edge(Around(2.0, a, 0), Around(4.0, a, 0));
        obj.Edge(Around(4.0, a, 0), Around(6.0, a, 0));
        obj.Edge(Around(6.0, a, 0), Around(7.5, a, 0));
    }
    obj.Object("Skins");
    for (const auto& s : spikes)
        for (int i = 0; i < 3; ++i)
            obj.Face({s[3 + i], s[3 + (i + 1) % 3], s[6]}, {{0, 0}, {1, 0}, {0.5, 1}});
    return obj;
}

// A bloom the camera flies into, about nine units across. Its camera circles the vertical
// axis at radius 1.5 and heights 0.5 to 2.5, looking down at the middle: the heart sits a unit
// below that circle and three whorls of cupped petals (outline, mid-rib and cross ribs, faced)
// rise from it, out past the circle and up above it, so petals surround the camera wherever it
// looks, while everything keeps clear of its path by more than its near plane. Stamens and a
// pistil stand in the heart; a stem hangs below.
ObjWriter Flower()
{
    struct Petal {
        double angle, inner, length, width, rise, power, curl;
        int facedEvery;  // faces on every n-th step along the petal, so the gradient shows between
    };
    std::vector<Petal> petals;
    for (int k = 0; k < 8; ++k)  // outer whorl: long, rising high past the camera, open work
        petals.push_back({k * 2 * Pi / 8, 0.3, 4.3 + 0.3 * Hash(k, 1), 0.6, 4.6 + 0.4 * Hash(k, 2), 2.3, 0.25, 2});
    for (int k = 0; k < 8; ++k)  // middle whorl, between the outer petals
        petals.push_back({(k + 0.5) * 2 * Pi / 8, 0.25, 3.0 + 0.3 * Hash(k, 3), 0.42, 2.6 + 0.3 * Hash(k, 4), 2.5, 0.2,
                          1});
    for (int k = 0; k < 7; ++k)  // inner whorl, low around the heart
        petals.push_back({(k + 0.25) * 2 * Pi / 7, 0.2, 0.95, 0.28, 0.75, 1.6, 0.1, 1});
    const double heart = -1.0;

    const int steps = 10;
    ObjWriter obj;
    std::vector<std::pair<std::function<P3(int, int)>, int>> shapes;
    obj.Object("Petals_edges");
    for (const Petal& p : petals) {
        // side -1, 0 or +1 across the petal, i along it; widest beyond its middle, pointed at the tip.
        const auto at = [p, heart](int i, int side) {
            const double s = double(i) / steps;
            const double width = p.width * std::pow(std::sin(Pi * std::pow(s, 0.75)), 0.8);
            const P3 along = Around(1.0, p.angle, 0.0), across = Around(1.0, p.angle + Pi / 2, 0.0);
            const double cup = side == 0 ? 0.0 : p.curl * std::sin(Pi * s);  // the sides turn up
            return along * (p.inner + p.length * s) + across * (side * width) +
                   P3{0, heart + p.rise * std::pow(s, p.power) + cup, 0};
        };
        for (int i = 0; i < steps; ++i) {
            obj.Edge(at(i, -1), at(i + 1, -1));
            obj.Edge(at(i, 1), at(i + 1, 1));
            obj.Edge(at(i, 0), at(i + 1, 0));
            if (i > 0) {
                obj.Edge(at(i, -1), at(i, 0));
                obj.Edge(at(i, 0), at(i, 1));
            }
        }
        shapes.push_back({at, p.facedEvery});
    }
    obj.Object("Stamens_edges");
    const int stamens = 20;
    for (int k = 0; k < stamens; ++k) {
        const double a = k * 2 * Pi / stamens;
        const double reach = 0.45 + 0.2 * Hash(k, 5), top = heart + 0.75 + 0.35 * Hash(k, 6);
        P3 previous = Around(0.12, a, heart);
        for (int i = 1; i <= 4; ++i) {  // a filament bending outwards
            const double s = i / 4.0;
            const P3 point = Around(0.12 + (reach - 0.12) * std::sqrt(s), a, heart + (top - heart) * s);
            obj.Edge(previous, point);
            previous = point;
        }
        const double r = 0.07;  // the anther, a small upright diamond
        obj.Outline({previous + P3{0, r, 0}, previous + Around(r, a + Pi / 2, 0), previous - P3{0, r, 0},
                     previous + Around(r, a - Pi / 2, 0)});
    }
    obj.Object("Pistil_edges");
    const P3 stigma{0, heart + 0.9, 0};
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * Pi / 5;
        obj.Edge(Around(0.08, a, heart), Around(0.04, a, stigma.y));
        obj.Edge(Around(0.04, a, stigma.y), Around(0.18, a + Pi / 5, stigma.y + 0.1));
    }
    obj.Object("Stem_edges");
    const auto stem = [heart](int i) { return P3{0.1 * std::sin(i * 0.9), heart - 0.35 * i, 0.0}; };
    for (int i = 0; i < 8; ++i)
        obj.Edge(stem(i), stem(i + 1));
    const P3 leafBase = stem(5), leafTip = leafBase + P3{1.4, 0.5, 0.4};
    const P3 leafSide = P3{0.15, 0.0, -0.35};
    obj.Outline({leafBase, (leafBase + leafTip) * 0.5 + leafSide, leafTip, (leafBase + leafTip) * 0.5 - leafSide});
    obj.Edge(leafBase, leafTip);

    obj.Object("PetalFaces");
    // The face texture repeats along and across the big petals so its lines stay fine.
    for (const auto& [at, every] : shapes)
        for (int i = 0; i < steps; i += every) {
            const double v0 = 0.6 * i, v1 = 0.6 * (i + 1);
            obj.Face({at(i, -1), at(i + 1, -1), at(i + 1, 0), at(i, 0)}, {{0, v0}, {0, v1}, {1, v1}, {1, v0}});
            obj.Face({at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i, 1)}, {{1, v0}, {1, v1}, {2, v1}, {2, v0}});
        }
    obj.Object("Heart");  // a low dome under the stamens
    const P3 crown{0, heart + 0.12, 0};
    for (int k = 0; k < 10; ++k)
        obj.Face({Around(0.32, k * 2 * Pi / 10, heart), Around(0.32, (k + 1) * 2 * Pi / 10, heart), crown},
                 {{0, 0}, {1, 0}, {0.5, 1}});
    return obj;
}

// A framework 3.8 units across, filling the view of a camera that circles it at 2.5: a
// three-frequency geodesic sphere around an icosahedron, the twelve corners joined by struts,
// three of the nine small triangles of every large face glazed, picked per face so that the
// glass is spread irregularly.
ObjWriter Framework()
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const std::vector<P3> ico = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                 {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const int faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    const double outer = 1.9, inner = 0.85;
    const int f = 3;
    ObjWriter obj;
    std::vector<std::array<P3, 3>> glazed;
    obj.Object("Sphere_edges");
    for (int n = 0; n < 20; ++n) {
        const P3 a = ico[faces[n][0]], b = ico[faces[n][1]], c = ico[faces[n][2]];
        const auto point = [&](int i, int j) {  // i steps towards b, j towards c
            return Unit(a + (b - a) * (double(i) / f) + (c - a) * (double(j) / f)) * outer;
        };
        // The six upright small triangles, then the three upside-down ones between them.
        std::vector<std::array<P3, 3>> small;
        for (int i = 0; i < f; ++i)
            for (int j = 0; i + j < f; ++j) {
                obj.Outline({point(i, j), point(i + 1, j), point(i, j + 1)});
                small.push_back({point(i, j), point(i + 1, j), point(i, j + 1)});
            }
        for (int i = 0; i + 1 < f; ++i)
            for (int j = 0; i + j + 2 <= f; ++j)
                small.push_back({point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)});
        std::vector<int> order(small.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        std::sort(order.begin(), order.end(), [n](int p, int q) { return Hash(n, p) < Hash(n, q); });
        for (int k = 0; k < 3; ++k)
            glazed.push_back(small[order[k]]);
    }
    obj.Object("Core_edges");
    for (const auto& face : faces)
        obj.Outline({Unit(ico[face[0]]) * inner, Unit(ico[face[1]]) * inner, Unit(ico[face[2]]) * inner});
    obj.Object("Struts_edges");
    for (const P3& corner : ico)
        obj.Edge(Unit(corner) * inner, Unit(corner) * outer);
    obj.Object("Glass");
    for (const auto& t : glazed)
        obj.Face({t[0], t[1], t[2]}, {{0, 0}, {1, 0}, {0.5, 1}});
    return obj;
}

}  // namespace

int main(int argc, char** argv)
{
    return datagen::GeneratorMain(argc, argv, "GenFrameModels", [](const std::string& dataDir) {
        const std::string folder = dataDir + "/Frame/";
        Tube().Save(folder + "Tube.obj");
        CeilLines().Save(folder + "CeilLines.obj");
        Tower().Save(folder + "Tower.obj");
        Needles().Save(folder + "Needles.obj");
        Flower().Save(folder + "Flower.obj");
        Framework().Save(folder + "Framework.obj");
    });
}
