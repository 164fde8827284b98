// Owning handles for the libxslt objects of the module; the libxml2 and
// OpenSSL ones are the project's shared handles.
#ifndef CFDI33_TOOLS_SEAL_SHARED_SEALHANDLES_H
#define CFDI33_TOOLS_SEAL_SHARED_SEALHANDLES_H

#include "handles/LibXmlHandles.h"
#include "handles/OpenSslHandles.h"
#include "handles/UniqueHandle.h"

#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>

namespace cfdi33::seal {

using StylesheetPtr = handles::UniqueHandle<xsltStylesheet, xsltFreeStylesheet>;
using TransformContextPtr = handles::UniqueHandle<xsltTransformContext, xsltFreeTransformContext>;

}  // namespace cfdi33::seal

#endif
