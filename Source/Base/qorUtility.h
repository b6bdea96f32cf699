#ifndef qorUtility_h
#define qorUtility_h

/** Empty marker base of the framework's small helper records held by value. */
class qorUtility
{
};

#endif
