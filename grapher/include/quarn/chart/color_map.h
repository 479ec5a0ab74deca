#pragma once
// ColorMap: a named table of COLORREF colours computed by one of fourteen built-in generators
// (Jet, Hot, CubeHelix...) at the table's size, or edited entry by entry.
#include <grapher_export.h>

#include <quarn/chart/geometry.h>

#include <string>
#include <vector>

namespace Quarn::Chart {

class GRAPHER_EXPORT ColorMap {
 public:
  // Scoped, so that the generators can carry the maps' names.
  enum class Type : int {
    Spring = 0,
    Summer = 1,
    Autumn = 2,
    Winter = 3,
    Gray = 4,
    Jet = 5,
    Hot = 6,
    Cool = 7,
    Hsv = 8,
    Bone = 9,
    Copper = 10,
    Pink = 11,
    CubeHelix = 12,
    Rainbow = 13,
  };
  static constexpr int kTypeCount = 14;

  // 64 entries of the Jet map.
  ColorMap();

  // The fourteen names in type order.
  static std::vector<std::wstring> GetColorMapNames();

  // Stores the type, names the map and runs its generator; a type outside 0..13 is ignored.
  void SetType(Type type);
  Type GetType() const { return type_; }
  const std::wstring& GetName() const { return name_; }
  void SetName(const std::wstring& name) { name_ = name; }

  unsigned int GetSize() const { return static_cast<unsigned int>(colors_.size()); }
  // New entries are 0; nothing is recomputed.
  void SetSize(unsigned int n) { colors_.resize(n, 0); }
  // Index below the size.
  COLORREF GetColor(unsigned int index) const { return colors_[index]; }
  COLORREF operator[](unsigned int index) const { return colors_[index]; }
  void SetColor(unsigned int index, COLORREF color) { colors_[index] = color; }
  const std::vector<COLORREF>& GetColors() const { return colors_; }

  // Generators: recompute every entry at the current size. Spring, Summer, Autumn and Winter also
  // set the name; none changes the type. A table of one entry takes the colour at t = 0.
  std::vector<COLORREF>& Spring();
  std::vector<COLORREF>& Summer();
  std::vector<COLORREF>& Autumn();
  std::vector<COLORREF>& Winter();
  std::vector<COLORREF>& Gray();
  std::vector<COLORREF>& Jet();
  std::vector<COLORREF>& Hot();
  std::vector<COLORREF>& Cool();
  std::vector<COLORREF>& Hsv();
  std::vector<COLORREF>& Bone();
  std::vector<COLORREF>& Copper();
  std::vector<COLORREF>& Pink();
  std::vector<COLORREF>& Rainbow();
  std::vector<COLORREF>& CubeHelix(double start, double rotations, double hue, double gamma);

 private:
  Type type_ = Type::Jet;
  std::wstring name_;
  std::vector<COLORREF> colors_;
};

}  // namespace Quarn::Chart
