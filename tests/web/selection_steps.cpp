/*
 * Runs single steps of the page selection on their own: labelling the held selection, selecting an
 * object from a request, and amending one element.
 */
#include "tests/web/selection_steps.h"

#include "web/engine/audit_label.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"

void Audit_label_of_state(const XML_ARG* args, const PAGE_DEF* page, char* out, size_t size)
{
    WEB_SELECTION_ARGS request{};
    request.combo = Arg(args, XK_COMBO);
    request.stype = Arg(args, XK_STYPE);
    request.index = Arg(args, XK_INDEX);
    request.group = Arg(args, XK_GROUP);
    request.isconfigure = Arg(args, XK_ISCONFIGURE);
    request.list_tab_name = args[XK_LISTTABNAME].text;
    const WEB_SELECTION s = Web_selection_current(request);
    Web_selection_audit_label(s, page, out, size);
}

void Select_object_only(const XML_ARG* args, const PAGE_DEF* table)
{
    WEB_SELECTION_ARGS a{};
    Web_selection_args(args, &a);
    // The request's configure type is the one the state holds (the wire's code for it), and a
    // parent link is none.
    const int32_t cfgtype = web_page_dim[DK_KRCFG];
    // With the old and new type equal, the request asks for no change of configure type.
    a.cfgtype = a.old_cfgtype = Xml_kr_cfgtype_out(cfgtype);
    a.useparent = 0;
    WEB_SELECTION s = Web_selection_of(a, table);
    // Puts the held number itself back, since the arguments carried its wire code, before the
    // selection becomes the state.
    s.dim[DK_KRCFG] = cfgtype;
    Web_selection_set(s);
}

bool Leave_selection_element(int32_t kind, int32_t value) { return Web_selection_follow_link(kind, value); }
