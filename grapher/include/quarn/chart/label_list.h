#pragma once
// LabelList: an ordered list of wide-string labels (category texts of a series' X positions).
#include <grapher_export.h>

#include <string>
#include <vector>

namespace Quarn::Chart {

class GRAPHER_EXPORT LabelList {
 public:
  void Add(const std::wstring& label) { labels_.push_back(label); }
  unsigned int GetSize() const { return static_cast<unsigned int>(labels_.size()); }
  // New labels are empty; labels beyond n are dropped.
  void SetSize(unsigned int n) { labels_.resize(n); }

  // Indexed access needs an index below the size; the first and last label a non-empty list.
  const std::wstring& GetAt(unsigned int index) const { return labels_[index]; }
  std::wstring& GetAt(unsigned int index) { return labels_[index]; }
  const std::wstring& operator[](unsigned int index) const { return labels_[index]; }
  std::wstring& operator[](unsigned int index) { return labels_[index]; }
  const std::wstring& GetFristLabel() const { return labels_.front(); }
  const std::wstring& GetLastLabel() const { return labels_.back(); }
  void SetAt(unsigned int index, const std::wstring& label) {
    if (&labels_[index] != &label) labels_[index] = label;
  }
  void Remove(unsigned int index) { labels_.erase(labels_.begin() + index); }
  void Clear() { labels_.clear(); }

  std::vector<std::wstring>::const_iterator begin() const { return labels_.begin(); }
  std::vector<std::wstring>::const_iterator end() const { return labels_.end(); }

 private:
  std::vector<std::wstring> labels_;
};

}  // namespace Quarn::Chart
