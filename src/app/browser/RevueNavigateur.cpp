#include "browser/RevueNavigateur.h"

#include "orchestrator/WebPilot.h"

#include <QStringList>

namespace BrowserReviewScript {

QString enable(const QString &jeton)
{
    return QStringLiteral("(function(){var jeton=") + WebPilot::jsStringLiteral(jeton) + u';' +
           WebPilot::jsDebut() +
           QStringLiteral(
               "window.__harluneReviewJeton=jeton;"
               "if(!window.__harluneCanal&&typeof "
               "QWebChannel!=='undefined'&&window.qt&&qt.webChannelTransport){"
               "new "
               "QWebChannel(qt.webChannelTransport,function(c){window.__harluneCanal=c.objects.harluneReview;"
               "});}"
               "function poster(m){m.jeton=window.__harluneReviewJeton;if(window.__harluneCanal)"
               "window.__harluneCanal.recevoir(m);}"
               "window.__harluneReviewPoster=poster;"
               "if(window.__harluneReviewEnabled===true)return 'ok';"
               "window.__harluneReviewEnabled=true;window.__harluneReviewOriginal=new WeakMap();"
               "window.__harluneReviewSelection=false;"
               "function dansUI(e){return !!(e&&e.closest&&e.closest('[data-harlune-review-ui]'));}"
               "window.__harluneReviewPath=function(el){var pas=[],e=el,fin='';"
               "while(e&&e!==document.body&&pas.length<8){if(e.id){pas.unshift('#'+CSS.escape(e.id));fin='id'"
               ";break;}"
               "var t=e.tagName.toLowerCase(),p=e.parentElement;if(p){var "
               "memes=Array.prototype.filter.call(p.children,"
               "function(c){return "
               "c.tagName===e.tagName;});if(memes.length>1)t+=':nth-of-type('+(memes.indexOf(e)+1)+')';}"
               "pas.unshift(t);e=p;}var s=pas.join('>');return e===document.body&&fin===''?'body>'+s:s;};"
               "function net(s){return debut(String(s||'').replace(/ +/g,' ').trim(),120);}"
               "window.__harluneReviewClick=function(ev){var e=ev.target;if(!e||dansUI(e))return;"
               "if(window.__harluneReviewSelection){window.__harluneReviewSelection=false;return;}"
               "if(!(e.closest&&e.closest('img,svg,video,canvas'))){while(e!==document.body&&e.children."
               "length>8)"
               "e=e.parentElement;}if(!e||e===document.body)return;ev.preventDefault();ev.stopPropagation();"
               "var "
               "c=[e.innerText,e.getAttribute('alt'),e.getAttribute('aria-label'),e.textContent,e.tagName],l="
               "'';"
               "for(var i=0;i<c.length&&!l;i++)l=net(c[i]);if(!l)l='élément';"
               "poster({selector:window.__harluneReviewPath(e),label:l});};"
               "document.addEventListener('click',window.__harluneReviewClick,true);"
               "document.body.contentEditable='true';document.body.spellcheck=false;"
               "document.addEventListener('mouseup',function(){if(!window.__harluneReviewEnabled)return;"
               "var s=window.getSelection();if(!s||s.isCollapsed||!String(s).trim())return;var "
               "n=s.anchorNode;"
               "var "
               "e=n&&n.nodeType===1?n:(n?n.parentElement:null);if(!e||e===document.body||dansUI(e))return;"
               "window.__harluneReviewSelection=true;"
               "poster({selector:window.__harluneReviewPath(e),label:'« '+net(String(s))+' »'});},true);"
               "var blocs='p,li,h1,h2,h3,h4,h5,h6,blockquote,td,figcaption';"
               // The editing host (the body) is the events' target: the caret tells which block.
               "function bloc(ev){var "
               "t=ev.target,e=null;if(t&&t!==document.body&&t.closest)e=t.closest(blocs);"
               "if(!e){var s=window.getSelection(),n=s?s.anchorNode:null;var "
               "el=n?(n.nodeType===1?n:n.parentElement)"
               ":null;e=el&&el.closest?el.closest(blocs):null;}return e;}"
               "document.addEventListener('beforeinput',function(ev){var e=bloc(ev);"
               "if(e&&!window.__harluneReviewOriginal.has(e))"
               "window.__harluneReviewOriginal.set(e,e.innerText||'');},true);"
               "document.addEventListener('input',function(ev){if(!window.__harluneReviewEnabled)return;"
               "var e=bloc(ev);"
               "if(!e||!window.__harluneReviewOriginal.has(e))return;poster({type:'edit',"
               "selector:window.__harluneReviewPath(e),label:debut(e.innerText||'élément',120),"
               "before:window.__harluneReviewOriginal.get(e),after:e.innerText||''});},true);"
               "var st=document.createElement('style');st.setAttribute('data-harlune-review-ui','');"
               "st.textContent='[data-harlune-review-target]{outline:3px solid "
               "#ffb000!important;outline-offset:3px"
               "!important;background-color:rgba(255,176,0,.10)!important;}';(document.head||document."
               "documentElement)"
               ".appendChild(st);return 'ok';})()");
}

QString disable()
{
    return QStringLiteral(
        "(function(){window.__harluneReviewEnabled=false;if(window.__harluneReviewClick)document."
        "removeEventListener("
        "'click',window.__harluneReviewClick,true);if(document.body)document.body.contentEditable='false';"
        "document.querySelectorAll('[data-harlune-review-target]').forEach(function(e){e.removeAttribute("
        "'data-harlune-review-target');});var st=document.querySelector('style[data-harlune-review-ui]');"
        "if(st)st.remove();return 'ok';})()");
}

QString mark(const QString &selector, const QString &id)
{
    return QStringLiteral("(function(){var e=document.querySelector(") + WebPilot::jsStringLiteral(selector) +
           QStringLiteral(");if(!e)return 'introuvable';e.setAttribute('data-harlune-review-target',") +
           WebPilot::jsStringLiteral(id) + QStringLiteral(");return 'ok';})()");
}

} // namespace BrowserReviewScript

namespace RevuePrompt {

QString make(const QList<BrowserReviewNote> &notes, const QList<BrowserReviewEdit> &edits, const QString &url)
{
    QStringList lignes{QStringLiteral("Revue humaine de ") +
                       (url.isEmpty() ? QStringLiteral("page courante") : url) + QStringLiteral(" :")};
    int n = 0;
    for (const BrowserReviewNote &note : notes)
        lignes << QString::number(++n) + QStringLiteral(". [") + note.target + QStringLiteral("] ") +
                      note.comment;
    for (const BrowserReviewEdit &e : edits)
        lignes << QStringLiteral("✎ [") + e.target + QStringLiteral("] remplace « ") + e.before +
                      QStringLiteral(" » par « ") + e.after + QStringLiteral(" »");
    return lignes.join(u'\n') +
           QStringLiteral("\n\nApplique ces retours dans le code source, puis vérifie le résultat.");
}

} // namespace RevuePrompt
