#include "browser/PendingPageAction.h"

#include "orchestrator/WebPilot.h"
#include "shell/Traduction.h"

namespace {

// The documents a page action searches: the top one, then each readable frame's, depth first.
const char *const documents =
    "function docs(d,l){l.push(d);var f=d.querySelectorAll('iframe');for(var i=0;i<f.length;i++){try{"
    "var c=f[i].contentDocument;if(c)docs(c,l);}catch(e){}}return l;}";

// What a user does to an element: scrolled to, focused when a field, then pressed. The click
// itself is the element's own click() where it has one: dispatching a click event as well
// would run its handler twice (a form sent twice, a button pressed twice).
const char *const presser =
    "function presser(h){try{h.scrollIntoView({block:'center'});}catch(e){}var "
    "t=(h.tagName||'').toLowerCase();"
    "var ce=h.getAttribute&&h.getAttribute('contenteditable');if(t==='input'||t==='textarea'||t==='select'||"
    "(ce!==null&&ce!==undefined&&ce!=='false')){try{h.focus();}catch(e){}}var w=(h.ownerDocument&&"
    "h.ownerDocument.defaultView)||window;var clic=typeof h.click==='function';"
    "['pointerdown','mousedown','pointerup','mouseup'].concat(clic?[]:['click']).forEach("
    "function(n){try{h.dispatchEvent(new MouseEvent(n,{bubbles:true,cancelable:true,view:w}));}catch(e){}});"
    "try{if(clic)h.click();}catch(e){}return 'ok';}";

const char *const etiquette =
    "function etiquette(e){var "
    "c=[e.innerText,e.value,e.getAttribute('aria-label'),e.getAttribute('placeholder'),"
    "e.getAttribute('title'),e.getAttribute('name')];for(var "
    "i=0;i<c.length;i++){if(c[i]!==undefined&&c[i]!==null&&"
    "String(c[i])!==''){return debut(String(c[i]).replace(/\\s+/g,' ').trim(),60);}}return '';}";

} // namespace

namespace PendingPageActions {

QString toRaw(PendingPageAction::Kind kind)
{
    switch (kind) {
    case PendingPageAction::Kind::click:
        return QStringLiteral("click");
    case PendingPageAction::Kind::fill:
        return QStringLiteral("fill");
    case PendingPageAction::Kind::submit:
        return QStringLiteral("submit");
    }
    return {};
}

std::optional<PendingPageAction::Kind> fromRaw(const QString &raw)
{
    for (auto k :
         {PendingPageAction::Kind::click, PendingPageAction::Kind::fill, PendingPageAction::Kind::submit})
        if (toRaw(k) == raw)
            return k;
    return std::nullopt;
}

QString submitScript()
{
    return QStringLiteral("(function(){var f=document.querySelector('form');if(!f)return 'introuvable';"
                          "if(f.requestSubmit){f.requestSubmit();}else{f.submit();}return 'ok';})()");
}

QString clickScript(const QString &needle)
{
    return QStringLiteral("(function(){var needle=") + WebPilot::jsStringLiteral(needle) + u';' +
           QString::fromLatin1(documents) + QString::fromLatin1(presser) +
           QStringLiteral(
               "function texte(e){var "
               "s=e.innerText;if(!s)s=e.value;if(!s&&e.getAttribute)s=e.getAttribute('aria-label');"
               "return String(s||'').replace(/\\s+/g,' ').trim().toLowerCase();}"
               "function foin(e){var "
               "s=[e.placeholder||'',e.name||'',(e.getAttribute&&e.getAttribute('aria-label'))||'',"
               "e.title||''].join(' ');if(e.id){var l=e.ownerDocument.querySelector('label[for=\"'+"
               "(window.CSS&&CSS.escape?CSS.escape(e.id):e.id)+'\"]');if(l)s+=' '+l.innerText;}"
               "return s.replace(/\\s+/g,' ').trim().toLowerCase();}"
               "var ds=docs(document,[]);var exact=null,partiel=null;"
               "for(var d=0;d<ds.length&&!exact;d++){var "
               "c=ds[d].querySelectorAll('a,button,input[type=submit],"
               "input[type=button],[role=button],[onclick],summary,label');for(var i=0;i<c.length;i++){var "
               "t=texte(c[i]);"
               "if(!t)continue;if(t===needle){exact=c[i];break;}if(!partiel&&t.indexOf(needle)>=0)partiel=c["
               "i];}}"
               "var h=exact||partiel;"
               "for(var d=0;d<ds.length&&!h;d++){var "
               "c=ds[d].querySelectorAll('input,textarea,select,[contenteditable]');"
               "for(var i=0;i<c.length;i++){if(foin(c[i]).indexOf(needle)>=0){h=c[i];break;}}}"
               "for(var d=0;d<ds.length&&!h;d++){var c=ds[d].querySelectorAll('*');for(var "
               "i=0;i<c.length;i++){"
               "var t=texte(c[i]);if(t.indexOf(needle)>=0&&t.length<needle.length+40){h=c[i].closest("
               "'a,button,[role=button],[onclick]')||c[i];break;}}}"
               "if(!h&&(needle.indexOf('recherch')>=0||needle.indexOf('search')>=0)){for(var "
               "d=0;d<ds.length&&!h;d++){"
               "h=ds[d].querySelector('input[type=search]');if(!h){var "
               "c=ds[d].querySelectorAll('input,textarea');"
               "for(var i=0;i<c.length;i++){var "
               "f=foin(c[i]);if(f.indexOf('search')>=0||f.indexOf('recherch')>=0)"
               "{h=c[i];break;}}}}}"
               "if(!h)return 'introuvable';return presser(h);})()");
}

QString inventoryScript()
{
    return QStringLiteral("(function(){") + QString::fromLatin1(documents) + WebPilot::jsDebut() +
           QString::fromLatin1(etiquette) +
           QStringLiteral(
               "var ds=docs(document,[]),rangs=[],n=0;for(var d=0;d<ds.length&&rangs.length<120;d++){var "
               "c=ds[d]."
               "querySelectorAll('a,button,input,textarea,select,[role=button],[contenteditable],[onclick],"
               "summary');"
               "for(var i=0;i<c.length&&rangs.length<120;i++){var "
               "e=c[i],tag=e.tagName.toLowerCase(),t=etiquette(e);"
               "var champ=tag==='input'||tag==='textarea'||tag==='select';if(!t&&!champ)continue;"
               "try{e.setAttribute('data-wx-idx',String(n));}catch(x){continue;}var r={i:n,tag:tag,t:t};"
               "if(tag==='input')r.ty=e.getAttribute('type')||'text';rangs.push(r);n++;}}"
               "return JSON.stringify(rangs);})()");
}

QString clickByIndexScript(int index, const QString &approuve)
{
    return QStringLiteral("(function(){var approuve=") + WebPilot::jsStringLiteral(approuve) + u';' +
           QString::fromLatin1(documents) + QString::fromLatin1(presser) + WebPilot::jsDebut() +
           QString::fromLatin1(etiquette) +
           QStringLiteral(
               "function plier(s){return String(s||'').normalize('NFKD').replace(/[\\u0300-\\u036f]/g,'')"
               ".toLowerCase();}var ds=docs(document,[]),h=null;for(var d=0;d<ds.length&&!h;d++)"
               "h=ds[d].querySelector('[data-wx-idx=\"") +
           QString::number(index) +
           QStringLiteral("\"]');if(!h)return 'introuvable';"
                          "if(plier(etiquette(h)).indexOf(plier(approuve))<0)return 'introuvable';"
                          "return presser(h);})()");
}

} // namespace PendingPageActions

PendingPageAction PendingPageAction::from(const WebPilot::PageActionSpec &spec, const QString &host)
{
    PendingPageAction a;
    a.id = QUuid::createUuid();
    a.host = host;
    switch (spec.cas) {
    case WebPilot::PageActionSpec::Cas::click:
        a.kind = Kind::click;
        a.label = spec.label;
        a.script = PendingPageActions::clickScript(spec.label.toLower());
        break;
    case WebPilot::PageActionSpec::Cas::fill:
        a.kind = Kind::fill;
        a.label = spec.label;
        a.value = spec.value;
        a.script = WebPilot::pageFillScript(spec.label, spec.value);
        break;
    case WebPilot::PageActionSpec::Cas::submit:
        a.kind = Kind::submit;
        a.script = PendingPageActions::submitScript();
        break;
    }
    return a;
}

QString PendingPageAction::title() const
{
    switch (kind) {
    case Kind::click:
        return Lf(QStringLiteral("Cliquer sur « %@ »"), label);
    case Kind::fill:
        return Lf(QStringLiteral("Écrire « %@» dans « %@ »"), value.value_or(QString()), label);
    case Kind::submit:
        return L(QStringLiteral("Valider le formulaire"));
    }
    return {};
}
