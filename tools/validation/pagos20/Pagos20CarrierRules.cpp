// The CFDI that carries the payment complement: the fixed values of the
// Comprobante and of its single Concepto.
#include "validation/pagos20/Pagos20Reading.h"
#include "validation/pagos20/Pagos20RuleParts.h"

#include "document/XmlTreeReading.h"
#include "validation/findings/NodePath.h"

#include <cstring>

namespace cfdi33::validation::pagos20 {

namespace {

using document::AttributeOf;
using document::HasAttribute;

// The match is on exact text: Exportacion "1" is refused where "01" is required. A missing
// attribute is refused like a wrong one.
void RequireText(RuleContext& context, const xmlNode* element, const char* code,
                 const char* attribute, const char* value) {
    const std::string found = AttributeOf(element, attribute);
    if (HasAttribute(element, attribute) && found == value) return;
    context.sink.Refuse(code, NodePath(element), attribute, value, found);
}

// "0", "0.00" and "0.000000" are all zero.
void RequireZero(RuleContext& context, const xmlNode* element, const char* code,
                 const char* attribute) {
    // No value comes back when there is no number to read, and that is refused just as a non-zero
    // amount is.
    const auto value = DecimalAttribute(element, attribute);
    if (value && value->IsZero()) return;
    context.sink.Refuse(code, NodePath(element), attribute, "0", AttributeOf(element, attribute));
}

// Presence alone is refused, whatever the value: a Descuento of "0" is still reported.
void RequireAbsent(RuleContext& context, const xmlNode* element, const char* code,
                   const char* attribute) {
    if (!HasAttribute(element, attribute)) return;
    context.sink.Refuse(code, NodePath(element), attribute, "absent",
                        AttributeOf(element, attribute));
}

// Children are looked at first, then the attributes. Nothing returns early, so one Concepto can
// collect several findings, at most one for each attribute rule but one for every child that does
// not belong.
void CheckConcept(RuleContext& context, const xmlNode* concept) {
    for (const xmlNode* child = concept->children; child != nullptr; child = child->next) {
        // Whitespace and comments between the elements are nodes too, and are not children in the
        // rule's sense.
        if (child->type != XML_ELEMENT_NODE) continue;
        const char* name = reinterpret_cast<const char*>(child->name);
        if (std::strcmp(name, "ACuentaTerceros") == 0) continue;
        // Impuestos has a code of its own.
        if (document::IsElement(child, kCfdiNamespace, "Impuestos")) {
            // The continue keeps the same element from being refused a second time as CRP20112
            // below.
            context.sink.Refuse("CRP20123", NodePath(child), "", "absent", "Impuestos");
            continue;
        }
        // The finding is placed on the Concepto and names the child as what was found, while
        // CRP20123 is placed on the child itself.
        context.sink.Refuse("CRP20112", NodePath(concept), "", "no child but ACuentaTerceros",
                            name);
    }
    RequireText(context, concept, "CRP20113", "ClaveProdServ", "84111506");
    RequireAbsent(context, concept, "CRP20114", "NoIdentificacion");
    const auto quantity = DecimalAttribute(concept, "Cantidad");
    // Compared as a Decimal, not as text like the fields around it. The first half refuses a
    // quantity that gave no number and keeps the second from dereferencing an empty optional.
    if (!quantity || *quantity != Decimal::FromInteger(1)) {
        context.sink.Refuse("CRP20115", NodePath(concept), "Cantidad", "1",
                            AttributeOf(concept, "Cantidad"));
    }
    RequireText(context, concept, "CRP20116", "ClaveUnidad", "ACT");
    RequireAbsent(context, concept, "CRP20117", "Unidad");
    RequireText(context, concept, "CRP20118", "Descripcion", "Pago");
    RequireZero(context, concept, "CRP20119", "ValorUnitario");
    RequireZero(context, concept, "CRP20120", "Importe");
    RequireAbsent(context, concept, "CRP20121", "Descuento");
    RequireText(context, concept, "CRP20122", "ObjetoImp", "01");
}

}  // namespace

// The checks do not depend on each other: a wrong TipoDeComprobante does not stop the rest, so one
// pass reports everything that is wrong with the carrier.
void CheckCarrier(RuleContext& context) {
    const xmlNode* root = context.document.Root();
    RequireText(context, root, "CRP20101", "TipoDeComprobante", "P");
    RequireText(context, root, "CRP20102", "Exportacion", "01");
    RequireZero(context, root, "CRP20103", "SubTotal");
    RequireText(context, root, "CRP20104", "Moneda", "XXX");
    RequireAbsent(context, root, "CRP20105", "FormaPago");
    RequireAbsent(context, root, "CRP20106", "MetodoPago");
    RequireAbsent(context, root, "CRP20107", "CondicionesDePago");
    RequireAbsent(context, root, "CRP20108", "Descuento");
    RequireAbsent(context, root, "CRP20109", "TipoCambio");
    RequireZero(context, root, "CRP20110", "Total");

    // With no Concepto found the loop below does not run, and none of CRP20111 to CRP20123 is
    // reported from here.
    const auto concepts = document::ChildElements(
        document::ChildElement(root, kCfdiNamespace, "Conceptos"), kCfdiNamespace, "Concepto");
    for (size_t i = 0; i < concepts.size(); ++i) {
        // The first Concepto is the one allowed. With three, the second and the third each get
        // CRP20111 with "3 Concepto" as the value found, and all three still go through
        // CheckConcept.
        if (i > 0) {
            context.sink.Refuse("CRP20111", NodePath(concepts[i]), "", "one Concepto",
                                std::to_string(concepts.size()) + " Concepto");
        }
        CheckConcept(context, concepts[i]);
    }
}

// One row for each code refused above, written by hand: nothing ties the two together, so a check
// added, dropped or renumbered needs its row changed here as well.
std::vector<RuleRecord> CarrierRecords() {
    const Coverage checked = Coverage::Checked;
    return {
        {"CRP20101", checked, ""},
        {"CRP20102", checked, ""},
        {"CRP20103", checked, ""},
        {"CRP20104", checked, ""},
        {"CRP20105", checked, ""},
        {"CRP20106", checked, ""},
        {"CRP20107", checked, ""},
        {"CRP20108", checked, ""},
        {"CRP20109", checked, ""},
        {"CRP20110", checked, ""},
        {"CRP20111", checked, ""},
        {"CRP20112", checked, "Impuestos under the Concepto is reported as CRP20123 only"},
        {"CRP20113", checked, ""},
        {"CRP20114", checked, ""},
        {"CRP20115", checked, ""},
        {"CRP20116", checked, ""},
        {"CRP20117", checked, ""},
        {"CRP20118", checked, ""},
        {"CRP20119", checked, ""},
        {"CRP20120", checked, ""},
        {"CRP20121", checked, ""},
        {"CRP20122", checked, ""},
        {"CRP20123", checked, ""},
    };
}

}  // namespace cfdi33::validation::pagos20
