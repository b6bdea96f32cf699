#ifndef qorSmartPointer_h
#define qorSmartPointer_h

/**
  Holds one reference to a reference-counted framework object, as `vtkSmartPointer` does for
  VTK objects: taking an object registers it, letting it go (reassignment, `Reset`,
  destruction) releases it. An object fresh from `New` has count 0, so the holder that takes
  it is its only owner: `qorSmartPointer<qorMatrix> m = qorMatrix::New();`. An object handed
  to a container that may refuse it is held first: when the holder goes, the object lives on
  in the container that took it, or is destroyed.
*/
template<class T>
class qorSmartPointer
{
public:
  qorSmartPointer() = default;
  qorSmartPointer(T *object)
    : m_Object(object)
  {
    if (m_Object)
    {
      m_Object->Register(nullptr);
    }
  }
  qorSmartPointer(const qorSmartPointer &other)
    : qorSmartPointer(other.m_Object)
  {
  }
  qorSmartPointer(qorSmartPointer &&other) noexcept
    : m_Object(other.m_Object)
  {
    other.m_Object = nullptr;
  }
  template<class U>
  qorSmartPointer(const qorSmartPointer<U> &other)
    : qorSmartPointer(other.Get())
  {
  }
  ~qorSmartPointer() { Reset(); }

  /** Takes the other's object (or a raw one) and releases the one held before. */
  qorSmartPointer &operator=(qorSmartPointer other) noexcept
  {
    T *held = m_Object;
    m_Object = other.m_Object;
    other.m_Object = held;
    return *this;
  }

  /** Releases the object; the holder is empty afterwards. */
  void Reset()
  {
    T *held = m_Object;
    m_Object = nullptr;
    if (held)
    {
      held->UnRegister(nullptr);
    }
  }

  /**
    Gives up the reference without destroying the object and returns it, as
    `std::unique_ptr::release` does: an object that nobody else holds is left as fresh from
    `New`, for the caller that takes it. For functions that build an object under a holder and
    hand it out as a plain pointer.
  */
  T *Release()
  {
    T *held = m_Object;
    m_Object = nullptr;
    if (held)
    {
      held->UnRegisterKeepingObject();
    }
    return held;
  }

  T *Get() const { return m_Object; }
  operator T *() const { return m_Object; }
  T *operator->() const { return m_Object; }
  T &operator*() const { return *m_Object; }

private:
  T *m_Object = nullptr;
};

#endif
