#ifndef qorPipeFactoryTestHelpers_h
#define qorPipeFactoryTestHelpers_h

#include "qorObjectFactory.h"
#include "qorPipeFactoryVME.h"

#include <gtest/gtest.h>

/** The node pipes' factory makes the pipe class T by its name and lists the description. */
template<class T>
void qorExpectPipeRegistered(const char *description)
{
  const char *name = T::GetStaticTypeName();
  qorPipeFactoryVME *factory = qorPipeFactoryVME::GetInstance();
  qorObject *pipe = qorObjectFactory::CreateInstance(name);
  ASSERT_NE(T::SafeDownCast(pipe), nullptr) << name;
  EXPECT_STREQ(pipe->GetTypeName(), name);
  pipe->Delete();
  EXPECT_STREQ(factory->GetClassDescription(name), description);
}

#endif
