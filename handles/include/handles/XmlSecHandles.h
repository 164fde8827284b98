// Owning handles for the xmlsec objects the project creates.
#ifndef CFDI33_HANDLES_XMLSECHANDLES_H
#define CFDI33_HANDLES_XMLSECHANDLES_H

#include "handles/UniqueHandle.h"

#include <xmlsec/keys.h>
#include <xmlsec/xmldsig.h>

namespace cfdi33::handles {

using XmlSecDSigCtxPtr = UniqueHandle<xmlSecDSigCtx, xmlSecDSigCtxDestroy>;
using XmlSecKeyPtr = UniqueHandle<xmlSecKey, xmlSecKeyDestroy>;

}  // namespace cfdi33::handles

#endif
