#ifndef ZOZORIV_XMLSECLIBRARY_H
#define ZOZORIV_XMLSECLIBRARY_H

namespace ZozOriv {

// Initialises libxml2, xmlsec and its OpenSSL engine once per process (on
// Windows OpenSSL first, without a configuration file); safe from several
// threads. Called before any other use of OpenSSL. Throws SignFailure when
// the libraries refuse.
void EnsureXmlSecInitialized();

}  // namespace ZozOriv

#endif
