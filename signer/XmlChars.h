// libxml2 takes its texts as xmlChar, an unsigned char holding UTF-8.
#ifndef ZOZORIV_XMLCHARS_H
#define ZOZORIV_XMLCHARS_H

#include <libxml/xmlstring.h>

namespace ZozOriv {

inline const xmlChar* XmlText(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace ZozOriv

#endif
