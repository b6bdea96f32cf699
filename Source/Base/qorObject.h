#ifndef qorObject_h
#define qorObject_h

#include <cstring>
#include <ostream>
#include <typeinfo>

class qorIndent;

/** The run-time type identity of a framework class: one record per class. */
using qorTypeID = std::type_info;

/**
  Type protocol shared by abstract framework classes: class name, is-a tests by identity
  and by name, the type identity and a checked down cast.
*/
#define qorAbstractTypeMacro(thisClass, superClass)                                              \
public:                                                                                          \
  using Superclass = superClass;                                                                 \
  static const char *GetStaticTypeName() { return #thisClass; }                                 \
  static const qorTypeID &GetStaticTypeId() { return typeid(thisClass); }                       \
  static bool IsStaticType(const qorTypeID &t)                                                   \
  {                                                                                              \
    return t == typeid(thisClass) || superClass::IsStaticType(t);                                \
  }                                                                                              \
  static bool IsStaticTypeName(const char *name)                                                 \
  {                                                                                              \
    return (name && std::strcmp(name, #thisClass) == 0) || superClass::IsStaticTypeName(name);   \
  }                                                                                              \
  static thisClass *SafeDownCast(qorObject *o) { return dynamic_cast<thisClass *>(o); }         \
  const char *GetTypeName() const override { return #thisClass; }                               \
  bool IsA(const qorTypeID &t) const override { return IsStaticType(t); }                       \
  bool IsATypeName(const char *name) const override { return IsStaticTypeName(name); }         \
  const qorTypeID &GetTypeId() const override { return typeid(thisClass); }                     \
                                                                                                 \
private:

/** The type protocol of concrete classes: adds `New` (heap-allocated) and `NewObjectInstance`. */
#define qorTypeMacro(thisClass, superClass)                                                      \
  qorAbstractTypeMacro(thisClass, superClass)                                                    \
public:                                                                                          \
  static thisClass *New()                                                                        \
  {                                                                                              \
    thisClass *o = new thisClass;                                                                \
    o->SetHeapFlag(true);                                                                        \
    return o;                                                                                    \
  }                                                                                              \
  qorObject *NewObjectInstance() const override { return New(); }                              \
                                                                                                 \
private:

/**
  Root of the framework's objects. Answers its class name, is-a tests and prints itself.
  Only a class's static `New` marks an object as heap-allocated.
*/
class qorObject
{
public:
  qorObject() = default;
  virtual ~qorObject() = default;
  qorObject(const qorObject &) = delete;
  qorObject &operator=(const qorObject &) = delete;

  /** Destroys the object through its virtual destructor. */
  virtual void Delete();

  virtual const char *GetTypeName() const { return "qorObject"; }
  virtual bool IsA(const qorTypeID &t) const { return IsStaticType(t); }
  virtual bool IsATypeName(const char *name) const { return IsStaticTypeName(name); }
  virtual qorObject *NewObjectInstance() const = 0;
  virtual const qorTypeID &GetTypeId() const { return typeid(qorObject); }

  /** Writes the indentation, "Object Type Name: " and the class name. */
  virtual void Print(std::ostream &os, const int tabs = 0) const;

  static const char *GetStaticTypeName() { return "qorObject"; }
  static const qorTypeID &GetStaticTypeId() { return typeid(qorObject); }
  static bool IsStaticType(const qorTypeID &t) { return t == typeid(qorObject); }
  static bool IsStaticTypeName(const char *name)
  {
    return name && std::strcmp(name, "qorObject") == 0;
  }
  static qorObject *SafeDownCast(qorObject *o) { return o; }

  bool IsHeapAllocated() const { return m_HeapFlag; }
  /** Set by the classes' `New` and by factories that allocate on the heap. */
  void SetHeapFlag(bool f) { m_HeapFlag = f; }

protected:
  bool m_HeapFlag = false;
};

#endif
