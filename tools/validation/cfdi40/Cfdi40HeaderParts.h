// The header rules of CFDI 4.0 by node, each with its family (the check and
// the records of its codes), which the CFDI 4.0 matrix runs in this order.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40HEADERPARTS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40HEADERPARTS_H

#include "validation/checks/RuleContext.h"
#include "validation/checks/RuleFamily.h"

namespace cfdi33::validation {

// Fecha against its pattern and the local time of LugarExpedicion (CFDI40101).
void CheckCfdi40Fecha(RuleContext& context);
RuleFamily Cfdi40FechaFamily();
// FormaPago, Certificado, TipoDeComprobante, Exportacion, MetodoPago,
// LugarExpedicion, Confirmacion, and Sello, which the general seal check
// verifies (CFDI40102 to 40106, 40120 to 40129, 40222).
void CheckCfdi40ComprobanteKeys(RuleContext& context);
RuleFamily Cfdi40ComprobanteKeysFamily();
// SubTotal, Descuento, Moneda, TipoCambio, Total (CFDI40107 to 40119).
void CheckCfdi40Amounts(RuleContext& context);
RuleFamily Cfdi40AmountsFamily();
// InformacionGlobal and CfdiRelacionados (CFDI40130 to 40137).
void CheckCfdi40GlobalAndRelated(RuleContext& context);
RuleFamily Cfdi40GlobalAndRelatedFamily();
// Emisor (CFDI40138 to 40142).
void CheckCfdi40Emisor(RuleContext& context);
RuleFamily Cfdi40EmisorFamily();
// Receptor (CFDI40143 to 40161).
void CheckCfdi40Receptor(RuleContext& context);
RuleFamily Cfdi40ReceptorFamily();

}  // namespace cfdi33::validation

#endif
