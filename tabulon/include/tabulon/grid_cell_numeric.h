// Cells for whole and floating-point numbers kept as text, and the on-screen numeric keypad that
// edits them on touch machines (the in-place text editor otherwise).
#pragma once

#include <array>
#include <cfloat>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include <QDialog>
#include <QFont>
#include <QPointer>

#include "tabulon/grid_cell.h"

class CGridCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class TABULON_EXPORT CGridCellInteger : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void EndEdit() override;
  // Keys other than Shift and Ctrl go to the grid's edit cycle for the focus cell.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};

class TABULON_EXPORT CGridCellDouble : public CGridCell {
 public:
  static const CRuntimeClass runtimeClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &runtimeClass; }
  bool Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void EndEdit() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
};

// Control ids of the keypad: the digit keys are kIdDigit0 + digit.
enum CInPlaceCellNumberIds : UINT {
  kIdKeypadStatic = 60001,
  kIdKeypadEdit = 60002,
  kIdDigit0 = 60010,
  kIdDot = 60020,
  kIdSign = 60021,
  kIdLeft = 60022,
  kIdRight = 60023,
  kIdEnter = 60024,
  kIdCancel = 60025,
  kIdBack = 60026,
  kIdDel = 60027,
  kIdExp = 60028,
  kIdHome = 60029,
  kIdEnd = 60030,
  kIdKeypadTitle = 60031,
};

class TABULON_EXPORT CInPlaceCellNumber : public QDialog {
 public:
  enum ValueType { kInteger = 1, kDouble = 3 };

  CInPlaceCellNumber(QWidget* pParent, int value, const std::wstring& text, UINT nID, int nRow,
                     int nColumn, UINT nFirstChar, int minimum = INT_MIN, int maximum = INT_MAX);
  CInPlaceCellNumber(QWidget* pParent, double value, const std::wstring& text, UINT nID, int nRow,
                     int nColumn, UINT nFirstChar, double minimum = -DBL_MAX,
                     double maximum = DBL_MAX, std::uint8_t decimals = 8);
  ~CInPlaceCellNumber() override;

  std::wstring GetText() const { return m_sText; }
  void SetText(const std::wstring& text);
  // The text read as an integer with an optional exponent; 0 when it is not a finite int.
  int GetInt() const;
  double GetDouble() const;
  void ShowInput();
  virtual void EndEdit();
  // What a keypad key does: one key-down of its virtual key to the field.
  void OnItemClicked(UINT id);
  QLineEdit* Field() const { return m_pEdit; }
  QPushButton* Key(UINT id) const;

  // The text as a whole number: the mantissa before 'e' (or 'E') truncated, times ten to the
  // exponent, truncated; computed in double. Empty for texts whose value is not finite or lies
  // outside the int range.
  static std::optional<double> EvaluateIntExp(const std::wstring& text);
  static int StrToIntExp(const std::wstring& text);
  // Is the field's text a value the keypad accepts (range, and decimals for doubles)?
  bool IsValueCheckOK() const;

 protected:
  void AppendDot();
  void AppendExp();
  void SwitchSign();
  static int ExpExisting(const std::wstring& text);
  enum SignType { kSignNone, kSignPlus, kSignMinus };
  static SignType GetSignType(const std::wstring& text, int position);
  static int GetPower(const std::wstring& text, int position);
  void InitialHint() {}
  void OnInitDialog();
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool event(QEvent* e) override;
  void OnDestroy();

 private:
  void Construct(QWidget* pParent, UINT nID, int nRow, int nColumn, UINT nFirstChar);
  bool PreTranslateKey(UINT vk);
  void SetFieldText(const std::wstring& text, bool caretToEnd);
  void FocusToGrid();
  void EndFromDeactivation();

  QPointer<CGridCtrl> m_pGrid;
  CGridCellBase* m_pCell = nullptr;
  bool m_bCancel = false;
  std::wstring m_sStartText;
  int m_nRow = 0;
  int m_nColumn = 0;
  UINT m_nFirstChar = 0;
  int m_nValueType = kInteger;
  std::uint8_t m_nDecimals = 12;
  double m_dMin = INT_MIN;
  double m_dMax = INT_MAX;
  std::wstring m_sText;
  QLabel* m_pTitle = nullptr;
  QLabel* m_pStatic = nullptr;
  QLineEdit* m_pEdit = nullptr;
  std::array<QPushButton*, 21> m_keys{};
  QFont m_keyFont;
  QFont m_largeKeyFont;
  bool m_bGone = false;
};
