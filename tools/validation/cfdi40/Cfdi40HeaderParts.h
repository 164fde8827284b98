// The header rules of CFDI 4.0 by node; CheckCfdi40Header runs them all.
#ifndef CFDI33_TOOLS_VALIDATION_CFDI40HEADERPARTS_H
#define CFDI33_TOOLS_VALIDATION_CFDI40HEADERPARTS_H

#include "RuleContext.h"

namespace cfdi33::validation {

// Fecha against its pattern and the local time of LugarExpedicion (CFDI40101).
void CheckCfdi40Fecha(RuleContext& context);
// FormaPago, Certificado, TipoDeComprobante, Exportacion, MetodoPago,
// LugarExpedicion, Confirmacion (CFDI40102 to 40106, 40120 to 40129, 40222).
void CheckCfdi40ComprobanteKeys(RuleContext& context);
// SubTotal, Descuento, Moneda, TipoCambio, Total (CFDI40107 to 40119).
void CheckCfdi40Amounts(RuleContext& context);
// InformacionGlobal and CfdiRelacionados (CFDI40130 to 40137).
void CheckCfdi40GlobalAndRelated(RuleContext& context);
// Emisor (CFDI40138 to 40142).
void CheckCfdi40Emisor(RuleContext& context);
// Receptor (CFDI40143 to 40161).
void CheckCfdi40Receptor(RuleContext& context);

}  // namespace cfdi33::validation

#endif
