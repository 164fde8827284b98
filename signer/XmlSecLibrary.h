#ifndef ZOZORIV_XMLSECLIBRARY_H
#define ZOZORIV_XMLSECLIBRARY_H

namespace ZozOriv {

// Initialises libxml2, xmlsec and its OpenSSL engine once per process; safe
// from several threads. Throws SignFailure when the libraries refuse.
void EnsureXmlSecInitialized();

}  // namespace ZozOriv

#endif
