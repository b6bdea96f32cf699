#include "qorVMEItemScalarMatrix.h"

#include "qorCrypt.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorStorage.h"
#include "qorTagArray.h"
#include "qorTagItem.h"

#include <vnl/vnl_matrix.h>

#include <fstream>
#include <limits>
#include <sstream>

namespace
{
const char *const DimensionsTag = "SCALAR_MATRIX_DIMENSIONS";
}

qorVMEItemScalarMatrix::qorVMEItemScalarMatrix() : m_Matrix(std::make_unique<vnl_matrix<double>>())
{
}

qorVMEItemScalarMatrix::~qorVMEItemScalarMatrix() = default;

bool qorVMEItemScalarMatrix::IsDataPresent()
{
  return m_Matrix->rows() > 0 && m_Matrix->cols() > 0;
}

const vnl_matrix<double> &qorVMEItemScalarMatrix::GetData()
{
  UpdateData();
  return *m_Matrix;
}

void qorVMEItemScalarMatrix::SetData(const vnl_matrix<double> &matrix)
{
  if (matrix.rows() == m_Matrix->rows() && matrix.cols() == m_Matrix->cols() &&
      matrix == *m_Matrix)
  {
    return;
  }
  *m_Matrix = matrix;
  if (IsDataPresent())
  {
    m_DataType = "vnl_matrix";
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    m_Bounds.SetBounds(zero);
    UpdateScalarRange();
  }
  else
  {
    m_DataType = "";
    m_Bounds.Reset();
  }
  Modified();
  if (!m_IsLoading)
  {
    SetDataModified(true);
  }
}

void qorVMEItemScalarMatrix::UpdateScalarRange()
{
  if (IsDataPresent())
  {
    m_ScalarRange[0] = m_Matrix->min_value();
    m_ScalarRange[1] = m_Matrix->max_value();
  }
}

void qorVMEItemScalarMatrix::UpdateData()
{
  if (!IsDataPresent())
  {
    ReadData();
  }
}

void qorVMEItemScalarMatrix::UpdateBounds()
{
  if (IsDataPresent())
  {
    if (!m_Bounds.IsValid() || m_Bounds.GetMTime() < GetMTime())
    {
      const double zero[6] = {0, 0, 0, 0, 0, 0};
      m_Bounds.SetBounds(zero);
      UpdateScalarRange();
    }
    return;
  }
  if (!m_Bounds.IsValid())
  {
    UpdateData();
    if (IsDataPresent())
    {
      UpdateBounds();
    }
  }
}

void qorVMEItemScalarMatrix::ReleaseData()
{
  m_Matrix->set_size(0, 0);
}

void qorVMEItemScalarMatrix::ReleaseOutputMemory()
{
  std::string().swap(m_OutputMemory);
}

void qorVMEItemScalarMatrix::GetOutputMemory(const char *&buffer, std::size_t &size)
{
  buffer = m_OutputMemory.empty() ? nullptr : m_OutputMemory.data();
  size = m_OutputMemory.size();
}

bool qorVMEItemScalarMatrix::ParseMatrix(std::istream &in, vnl_matrix<double> &matrix)
{
  qorTagItem dimensions;
  if (m_TagArray->GetTag(DimensionsTag, dimensions) && dimensions.GetNumberOfComponents() >= 2)
  {
    matrix.set_size(static_cast<unsigned>(dimensions.GetValueAsDouble(0)),
      static_cast<unsigned>(dimensions.GetValueAsDouble(1)));
  }
  return matrix.read_ascii(in) && matrix.rows() > 0 && matrix.cols() > 0;
}

int qorVMEItemScalarMatrix::ReadDataFromFile(const char *fileName, int answer)
{
  if (answer != 0)
  {
    return answer == 1 ? 4 : 0;
  }
  m_DecryptedText.clear();
  if (m_Crypting && m_IOMode != MEMORY && !qorDefaultDecryptFile(fileName, m_DecryptedText))
  {
    qorErrorMacro("Cannot read data file " << fileName);
    return 1;
  }
  vnl_matrix<double> matrix;
  bool parsed = false;
  if (m_IOMode == MEMORY)
  {
    std::string text;
    if (!TakeArchiveText(text, fileName))
    {
      return 1;
    }
    std::istringstream in(text + "\n");
    parsed = ParseMatrix(in, matrix);
  }
  else if (m_Crypting)
  {
    std::istringstream in(m_DecryptedText);
    m_DecryptedText.clear();
    parsed = ParseMatrix(in, matrix);
  }
  else
  {
    std::ifstream in(fileName);
    if (!in)
    {
      qorErrorMacro("Error accessing scalar data file.");
      return 1;
    }
    parsed = ParseMatrix(in, matrix);
  }
  if (!parsed)
  {
    qorErrorMacro("Cannot read data file " << fileName);
    return 1;
  }
  SetData(matrix);
  m_IsLoading = false;
  return 0;
}

int qorVMEItemScalarMatrix::WriteData(const char *url)
{
  UpdateData();
  if (!IsDataPresent())
  {
    return 4;
  }
  qorStorage *storage = GetStorage();
  if (m_IOMode == DEFAULT)
  {
    if (!url || !*url)
    {
      qorWarningMacro("No filename specified: cannot write data to disk");
      return 1;
    }
    if (!storage)
    {
      qorErrorMacro("No storage to write " << url << " into");
      return 1;
    }
  }
  else if (m_IOMode != MEMORY)
  {
    qorErrorMacro("Unsupported I/O Mode");
    return 1;
  }
  if (!MustWrite(storage, url))
  {
    UpdateBounds();
    SetDataModified(false);
    return 0;
  }
  ReleaseOutputMemory();
  qorTagItem dimensions;
  dimensions.SetName(DimensionsTag);
  dimensions.SetType(qorTagItem::NUMERIC);
  const double size[2] = {static_cast<double>(m_Matrix->rows()),
    static_cast<double>(m_Matrix->cols())};
  dimensions.SetValues(size, 2);
  m_TagArray->SetTag(dimensions);

  // Every digit a double needs, so values read back exactly.
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(std::numeric_limits<double>::max_digits10);
  for (unsigned r = 0; r < m_Matrix->rows(); ++r)
  {
    for (unsigned c = 0; c < m_Matrix->cols(); ++c)
    {
      text << (*m_Matrix)(r, c) << ' ';
    }
    text << '\n';
  }
  m_Text = text.str();

  if (m_IOMode == MEMORY)
  {
    if (!m_Crypting)
    {
      m_OutputMemory = m_Text;
      return 0;
    }
    if (!qorDefaultEncryptToBase64String(m_Text.data(), m_Text.size(), m_OutputMemory))
    {
      qorErrorMacro("Cannot encrypt the data of item " << m_Id);
      return 1;
    }
    return 0;
  }
  qorString tmpFile;
  storage->GetTmpFile(tmpFile);
  bool written = false;
  if (m_Crypting)
  {
    written = qorDefaultEncryptToFile(m_Text.data(), m_Text.size(), tmpFile);
  }
  else
  {
    std::ofstream out(tmpFile.GetCStr(), std::ios::binary | std::ios::trunc);
    out << m_Text << '\n';
    out.close();
    written = static_cast<bool>(out);
  }
  if (!written)
  {
    qorErrorMacro("Error on writing data!");
    storage->ReleaseTmpFile(tmpFile);
    return 1;
  }
  return MoveToURL(storage, tmpFile, url);
}

void qorVMEItemScalarMatrix::DeepCopy(qorVMEItem *item)
{
  qorVMEItem::DeepCopy(item);
  qorVMEItemScalarMatrix *other = SafeDownCast(item);
  SetData(other ? other->GetData() : vnl_matrix<double>());
}

void qorVMEItemScalarMatrix::ShallowCopy(qorVMEItem *item)
{
  if (qorVMEItemScalarMatrix *other = SafeDownCast(item))
  {
    SetData(other->GetData());
  }
}

void qorVMEItemScalarMatrix::Print(std::ostream &os, const int tabs) const
{
  qorVMEItem::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Scalar Range: " << m_ScalarRange[0] << m_ScalarRange[1] << "\n";
  os << indent << "Num rows: " << m_Matrix->rows() << "\n";
  os << indent << "Num columns: " << m_Matrix->cols() << "\n";
}
