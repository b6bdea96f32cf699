#ifndef qorDicomStudy_h
#define qorDicomStudy_h

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class qorDicomSeries;
class qorDicomSlice;

/** The series of one DICOM study, in the order they were first seen. */
class qorDicomStudy
{
public:
  explicit qorDicomStudy(std::string uid);
  ~qorDicomStudy();
  qorDicomStudy(const qorDicomStudy &) = delete;
  qorDicomStudy &operator=(const qorDicomStudy &) = delete;

  /** Adds the slice to the series of its series UID, made when new; false when refused. */
  bool AddSlice(std::unique_ptr<qorDicomSlice> slice);

  const std::string &GetUid() const { return m_Uid; }
  int GetNumberOfSeries() const { return static_cast<int>(m_Series.size()); }
  /** The series at `index`, null outside the list. */
  qorDicomSeries *GetSeries(int index) const;

  void Print(std::ostream &os) const;

private:
  std::string m_Uid;
  std::vector<std::unique_ptr<qorDicomSeries>> m_Series;
};

#endif
