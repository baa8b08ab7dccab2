-- The books of one housing cooperative. Applied to empty books (db init, the private server's
-- first start) and by db upgrade; every statement is idempotent. Amounts are exact decimals; four
-- places hold an area x rate product.
-- Unique codes: a repeated voucher number would merge two vouchers' lines, a repeated partner or
-- column code would make lines match two rows.

CREATE TABLE IF NOT EXISTS fej (
  fID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  fBszam VARCHAR(8) NOT NULL,
  fRkelt DATE NULL,
  fTkelt DATE NULL,
  fKkelt DATE NULL,
  fEredeti VARCHAR(45) NULL DEFAULT '',
  fSzoveg VARCHAR(45) NULL DEFAULT '',
  UNIQUE KEY fej_bszam (fBszam),
  KEY fej_kkelt (fKkelt)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS tetelek (
  tID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tBszam VARCHAR(8) NULL DEFAULT '',
  toKod VARCHAR(6) NULL DEFAULT '',
  tFosszeg DECIMAL(18,4) NULL DEFAULT 0,
  tAosszeg DECIMAL(18,4) NULL DEFAULT 0,
  tPkod VARCHAR(6) NULL DEFAULT '',
  KEY tetelek_bszam (tBszam),
  KEY tetelek_pkod (tPkod),
  KEY tetelek_okod (toKod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS partner (
  pID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  pKod VARCHAR(6) NOT NULL,
  pCim VARCHAR(100) NULL DEFAULT '',
  pTulajnev VARCHAR(100) NULL DEFAULT '',
  pTulajcim VARCHAR(100) NULL DEFAULT '',
  pTulajTel VARCHAR(45) NULL DEFAULT '',
  pTulajEmail VARCHAR(100) NULL DEFAULT '',
  pCsoportos VARCHAR(1) NULL DEFAULT '',
  pBank VARCHAR(40) NULL DEFAULT '',
  pBanknev VARCHAR(45) NULL DEFAULT '',
  pm2 DECIMAL(12,4) NULL DEFAULT 0,
  pFo DECIMAL(12,4) NULL DEFAULT 0,
  pFeluj DECIMAL(12,4) NULL DEFAULT 0,
  pUzem DECIMAL(12,4) NULL DEFAULT 0,
  pTart DECIMAL(12,4) NULL DEFAULT 0,
  pMemo TEXT NULL,
  UNIQUE KEY partner_kod (pKod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS sorszam (
  sID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  sJel VARCHAR(8) NULL DEFAULT '',
  sPkod VARCHAR(5) NULL DEFAULT '',
  sEsorszam VARCHAR(9) NULL DEFAULT '',
  sBank DECIMAL(18,4) NULL DEFAULT 0,
  sPenz DECIMAL(18,4) NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS kod (
  dID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  dKod VARCHAR(6) NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS kontir (
  kID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kMegn VARCHAR(45) NULL DEFAULT '',
  kOkod VARCHAR(6) NULL DEFAULT '',
  kSzorzo DECIMAL(12,4) NULL DEFAULT 0,
  kPkod VARCHAR(5) NULL DEFAULT '',
  kEkelt DATE NULL,
  km2 DECIMAL(12,4) NULL DEFAULT 0,
  kFo DECIMAL(12,4) NULL DEFAULT 0,
  kosszeg DECIMAL(18,4) NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS eloiras (
  eID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  eBszam VARCHAR(8) NULL DEFAULT '',
  eKkelt DATE NULL,
  eoKod VARCHAR(6) NULL DEFAULT '',
  eFosszeg DECIMAL(18,4) NULL DEFAULT 0,
  eAosszeg DECIMAL(18,4) NULL DEFAULT 0,
  ePkod VARCHAR(6) NULL DEFAULT '',
  KEY eloiras_pkod (ePkod),
  KEY eloiras_kkelt (eKkelt),
  KEY eloiras_okod (eoKod),
  KEY eloiras_bszam (eBszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS nf (
  nID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nBszam VARCHAR(8) NULL DEFAULT '',
  nTkelt DATE NULL,
  nKkelt DATE NULL,
  nEredeti VARCHAR(45) NULL DEFAULT '',
  nSzoveg VARCHAR(45) NULL DEFAULT '',
  nF1 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA2 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nOsszesen3 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF4 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA5 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nOsszesen6 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA7 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA8 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA9 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF10 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF11 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF12 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF13 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF14 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF15 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF16 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF17 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA18 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF19 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA20 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF21 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA22 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF23 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA24 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF25 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA26 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF27 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA28 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF29 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA30 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nF31 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nA32 DECIMAL(18,4) NOT NULL DEFAULT 0,
  nPkod VARCHAR(6) NULL DEFAULT '',
  nHo VARCHAR(2) NOT NULL DEFAULT '',
  KEY nf_kkelt (nKkelt),
  KEY nf_bszam (nBszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS munka (
  mID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  mBszam VARCHAR(8) NULL DEFAULT '',
  mKkelt DATE NULL,
  moKod VARCHAR(6) NULL DEFAULT '',
  mFosszeg DECIMAL(18,4) NULL DEFAULT 0,
  mAosszeg DECIMAL(18,4) NULL DEFAULT 0,
  mPkod VARCHAR(6) NULL DEFAULT '',
  mHonap VARCHAR(2) NULL DEFAULT '',
  mTomb VARCHAR(4) NULL DEFAULT '',
  KEY munka_pkod (mPkod),
  KEY munka_okod (moKod),
  KEY munka_kkelt (mKkelt)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS meloiras (
  lID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  lBszam VARCHAR(8) NULL DEFAULT '',
  lKkelt DATE NULL,
  loKod VARCHAR(6) NULL DEFAULT '',
  lFosszeg DECIMAL(18,4) NULL DEFAULT 0,
  lAosszeg DECIMAL(18,4) NOT NULL DEFAULT 0,
  lPkod VARCHAR(6) NULL DEFAULT '',
  KEY meloiras_pkod (lPkod),
  KEY meloiras_bszam (lBszam)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

CREATE TABLE IF NOT EXISTS oszlopkod (
  oID INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  oKod VARCHAR(6) NOT NULL,
  oMegn VARCHAR(45) NULL DEFAULT '',
  oSor VARCHAR(6) NULL DEFAULT '',
  oOszlop VARCHAR(6) NULL DEFAULT '',
  UNIQUE KEY oszlopkod_kod (oKod)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- One row per posting of the monthly template: the keys of the charges it appended (gEtol to
-- gEig), their date (the earliest), numbers, count and total, a checksum of their fields, the last
-- voucher line stored before it (gTetel) and who posted it when. A month whose charges came from a
-- posting is not posted again, and the last posting is taken back only while its charges are as
-- it wrote them and no payment of its partners was booked since.
CREATE TABLE IF NOT EXISTS feladas (
  gID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  gKkelt DATE NOT NULL,
  gBszamtol VARCHAR(8) NOT NULL DEFAULT '',
  gBszamig VARCHAR(8) NOT NULL DEFAULT '',
  gDarab BIGINT NOT NULL DEFAULT 0,
  gOsszeg DECIMAL(18,4) NOT NULL DEFAULT 0,
  gEtol BIGINT NOT NULL DEFAULT 0,
  gEig BIGINT NOT NULL DEFAULT 0,
  gEllenor BIGINT UNSIGNED NOT NULL DEFAULT 0,
  gTetel BIGINT NOT NULL DEFAULT 0,
  gFelhasznalo VARCHAR(80) NOT NULL DEFAULT '',
  gIdo DATETIME NOT NULL,
  KEY feladas_etol (gEtol)
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- One row per year opening. Its date closes the period before it; yTetel is the last voucher
-- line it could see (kept from earlier versions, no longer read).
CREATE TABLE IF NOT EXISTS nyitas (
  yID BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  yKkelt DATE NOT NULL,
  yBszam VARCHAR(8) NULL DEFAULT '',
  yTetel BIGINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin2 COLLATE=latin2_hungarian_ci;

-- What each opening carried, for the list of openings: its partner range and the totals of the
-- opening charges it wrote. Added at the start to a record made before these columns existed.
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yPkodtol VARCHAR(6) NULL DEFAULT '';
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yPkodig VARCHAR(6) NULL DEFAULT '';
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yFosszeg DECIMAL(18,4) NOT NULL DEFAULT 0;
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yAosszeg DECIMAL(18,4) NOT NULL DEFAULT 0;
-- The keys of the opening charges it wrote (first and last; 0 for an opening recorded before
-- openings could be undone). The charges it replaced are kept in the table eloiras_nyitas_<yID>.
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yEtol BIGINT NOT NULL DEFAULT 0;
ALTER TABLE nyitas ADD COLUMN IF NOT EXISTS yEig BIGINT NOT NULL DEFAULT 0;

-- The single counter row.
INSERT INTO sorszam (sJel, sEsorszam)
  SELECT '0', '0' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM sorszam);
