#!/usr/bin/env python3
"""Writes a workbook of 50,000 order lines as a spreadsheet program stores it: texts in the
shared strings, amounts as numbers, dates as serials in a date style. Usage: classeur-50000.py OUT"""
import sys
import zipfile

lignes = 50000
statuts = ["Livrée", "En cours", "Annulée"]
clients = [f"Client {i:04d}" for i in range(2000)]
partages = ["N° commande", "Client", "Montant", "Statut", "Date"] + statuts + clients
indice = {t: i for i, t in enumerate(partages)}

def texte(t):
    return t.replace("&", "&amp;").replace("<", "&lt;")

feuille = ['<worksheet><sheetData><row r="1">']
for j, titre in enumerate(partages[:5]):
    feuille.append(f'<c r="{"ABCDE"[j]}1" t="s"><v>{j}</v></c>')
feuille.append("</row>")
for n in range(1, lignes + 1):
    r = n + 1
    feuille.append(
        f'<row r="{r}"><c r="A{r}"><v>{100000 + n}</v></c>'
        f'<c r="B{r}" t="s"><v>{indice[clients[n % len(clients)]]}</v></c>'
        f'<c r="C{r}"><v>{(n % 997) + 0.9}</v></c>'
        f'<c r="D{r}" t="s"><v>{indice[statuts[n % 3]]}</v></c>'
        f'<c r="E{r}" s="1"><v>{45000 + n % 365}</v></c></row>')
feuille.append("</sheetData></worksheet>")

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml",
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
               '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
               '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
               '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
               '</Types>')
    z.writestr("_rels/.rels",
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
               '</Relationships>')
    z.writestr("xl/workbook.xml",
               '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
               'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
               '<sheets><sheet name="Ventes" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
               '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
               '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
               '</Relationships>')
    z.writestr("xl/styles.xml",
               '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               '<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>')
    z.writestr("xl/sharedStrings.xml",
               '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               + "".join(f"<si><t>{texte(t)}</t></si>" for t in partages) + "</sst>")
    z.writestr("xl/worksheets/sheet1.xml", "".join(feuille))
